#include "Unit3.h"

#include "Unit1.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Form3"));
    ADOQuery1 = new TADOQuery(this, QStringLiteral("ADOQuery1"));
    ADOQuery1->Connection = Form1->ADOConnection1;
    ADOQuery1->SQL.Add(QStringLiteral("select Логин from Пользователи"));
    ADOQuery1->Open();
    ADOQuery2 = new TADOQuery(this, QStringLiteral("ADOQuery2"));
    ADOQuery2->Connection = Form1->ADOConnection1;
    ADOQuery2->SQL.Add(QStringLiteral("select Пароль from Пользователи"));
    ADOQuery2->Open();
    setClientSizeCentred(431, 150);
}
