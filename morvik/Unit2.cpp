#include "Unit2.h"

#include "MorvikApp.h"
#include "Unit1.h"

TForm2 *Form2 = nullptr;

static TADOQuery *columnQuery(QObject *owner, const char *name, const QString &sql)
{
    auto *q = new TADOQuery(owner, QString::fromLatin1(name));
    q->Connection = Form1->ADOConnection1;
    q->SQL.Add(sql);
    q->Open();
    return q;
}

TForm2::TForm2() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Тестирование"));
    ADOQuery1 = columnQuery(this, "ADOQuery1", QStringLiteral("select Вопрос from БДТест"));
    ADOQuery2 = columnQuery(this, "ADOQuery2", QStringLiteral("select Ответ1 from БДТест"));
    ADOQuery3 = columnQuery(this, "ADOQuery3", QStringLiteral("select Ответ2 from БДТест"));
    ADOQuery4 = columnQuery(this, "ADOQuery4", QStringLiteral("select Ответ3 from БДТест"));
    ADOQuery5 = columnQuery(this, "ADOQuery5", QStringLiteral("select Ответ4 from БДТест"));
    ADOQuery6 = columnQuery(this, "ADOQuery6", QStringLiteral("select Ответ5 from БДТест"));
    ADOQuery7 = columnQuery(this, "ADOQuery7", QStringLiteral("select ОтветПр from БДТест"));
    ADOQuery8 = new TADOQuery(this, QStringLiteral("ADOQuery8"));
    ADOQuery8->Connection = Form1->ADOConnection1;
    setClientSizeCentred(1024, 682);
}
