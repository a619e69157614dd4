#include "Unit6.h"

#include "Unit1.h"

TForm6 *Form6 = nullptr;

TForm6::TForm6() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Результаты теста"));
    ADOQuery1 = new TADOQuery(this, QStringLiteral("ADOQuery1"));
    ADOQuery1->Connection = Form1->ADOConnection1;
    ADOQuery1->SQL.Add(QStringLiteral("select * from Тесты"));
    ADOQuery1->Open();
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery1);
    setClientSizeCentred(364, 446);
}
