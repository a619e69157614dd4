#include "Unit8.h"

TForm8 *Form8 = nullptr;

TForm8::TForm8() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form8"));
    setWindowTitle(QStringLiteral("Тестирование"));
    setClientSizeCentred(321, 450);
}
