// morvik Form6 (TForm6): the results list.
#include "morvik/Unit6.h"

#include "morvik/Course.h"

#include <QHeaderView>

TForm6 *Form6 = nullptr;

namespace {
const QColor kSkyBlue(166, 202, 240);
const QColor k3DDkShadow(105, 105, 105);
}  // namespace

TForm6::TForm6() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    ADOQuery1 = CourseQuery(this, "ADOQuery1", QStringLiteral("select * from Тесты"));
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery1);

    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    // The grid's font is set here, before the headers' fonts and the style sheet: set earlier
    // (in the design file), it would become the font of the column titles too.
    DBGrid1->setFont(MorvikFont("Arial", 16, true));
    DBGrid1->horizontalHeader()->setFont(MorvikFont("MS Sans Serif", 11));
    DBGrid1->verticalHeader()->setFont(MorvikFont("MS Sans Serif", 11));
    QPalette pal = DBGrid1->palette();
    pal.setColor(QPalette::Base, kSkyBlue);
    pal.setColor(QPalette::Window, kSkyBlue);
    pal.setColor(QPalette::Text, k3DDkShadow);
    DBGrid1->setPalette(pal);
    DBGrid1->setStyleSheet(
        QStringLiteral("TDBGrid { background-color: %1; color: %2; }").arg(kSkyBlue.name(), k3DDkShadow.name()));

    // A dialog-style window: fixed border, not resizable.
    setClientSizeCentred(364, 446);
    setFixedSize(size());
}

void TForm6::ListResults(const QString &login)
{
    const bool privileged = IsPrivilegedLogin(login);
    DBGrid1->SetReadOnly(!privileged);
    if (privileged) {
        ADOQuery1->NewSQL({QStringLiteral("select * from Тесты")});
    } else {
        ADOQuery1->NewSQL({QStringLiteral("select * from Тесты"), QStringLiteral("where Пользователь= :a")});
        ADOQuery1->ParamByName(QStringLiteral("a"))->SetValue(login);
    }
    ADOQuery1->Open();
    ADOQuery1->First();
}
