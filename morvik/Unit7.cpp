#include "Unit7.h"

#include "MorvikApp.h"
#include "Unit1.h"

TForm7 *Form7 = nullptr;

static TADOQuery *listQuery(QObject *owner, const char *name, const QString &sql)
{
    auto *q = new TADOQuery(owner, QString::fromLatin1(name));
    q->Connection = Form1->ADOConnection1;
    q->SQL.Add(sql);
    q->Open();
    return q;
}

TForm7::TForm7() : TForm(nullptr)
{
    setObjectName(QStringLiteral("Form7"));
    ADOQuery2 = listQuery(this, "ADOQuery2", QStringLiteral("select * from Лекции"));
    ADOQuery3 = listQuery(this, "ADOQuery3", QStringLiteral("select * from Лабы"));
    ADOQuery4 = listQuery(this, "ADOQuery4", QStringLiteral("select * from Видео"));
    ADOQuery1 = new TADOQuery(this, QStringLiteral("ADOQuery1"));
    ADOQuery1->Connection = Form1->ADOConnection1;
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery2);
    DataSource2 = new TDataSource(this, QStringLiteral("DataSource2"), ADOQuery3);
    DataSource3 = new TDataSource(this, QStringLiteral("DataSource3"), ADOQuery4);

    sPanel1 = new TsPanel(this, QStringLiteral("sPanel1"));
    sPanel1->setGeometry(0, 0, 345, 120);
    sPanel1->setFont(MorvikFont("Arial", 16, true));
    sGroupBox1 = new TsGroupBox(QStringLiteral("Редактировать"), sPanel1);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setGeometry(0, 0, 185, 120);
    sButton3 = new TsButton(QStringLiteral("Добавить"), sGroupBox1);
    sButton3->setGeometry(8, 24, 163, 33);
    sButton4 = new TsButton(QStringLiteral("Удалить"), sGroupBox1);
    sButton4->setGeometry(8, 72, 161, 33);
    sGroupBox1->hide();
    resize(776, 480);
}
