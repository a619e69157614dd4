#include "Unit4.h"

#include "Unit1.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Редактировать тесты"));
    ADOQuery1 = new TADOQuery(this, QStringLiteral("ADOQuery1"));
    ADOQuery1->Connection = Form1->ADOConnection1;
    ADOQuery1->SQL.Add(QStringLiteral("select * from БДТест"));
    ADOQuery1->Open();
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery1);
    setClientSizeCentred(825, 662);
}
