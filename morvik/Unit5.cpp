#include "Unit5.h"

#include "Unit1.h"

TForm5 *Form5 = nullptr;

TForm5::TForm5() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Регистрация пользователей"));
    ADOTable1 = new TADOTable(this, QStringLiteral("ADOTable1"));
    ADOTable1->Connection = Form1->ADOConnection1;
    ADOTable1->SetTableName(QStringLiteral("Пользователи"));
    ADOTable1->Open();
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOTable1);
    ADOQuery1 = new TADOQuery(this, QStringLiteral("ADOQuery1"));
    ADOQuery1->Connection = Form1->ADOConnection1;
    setClientSizeCentred(759, 408);
}
