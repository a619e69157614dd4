#include "Unit2.h"

#include "LarkonShared.h"

#include <QLabel>
#include <QPlainTextEdit>

TForm2 *Form2 = nullptr;

namespace {
QLabel *label(QWidget *parent, const char *name, int left, int top, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}
}  // namespace

TForm2::TForm2()
    : TForm(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Программа туралы"));
    setFont(LarkonFont("MS Sans Serif", 11));
    setFixedSize(353, 197);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setTextFormat(Qt::PlainText);
    Image1->setGeometry(5, 8, 49, 49);

    Label5 = label(this, "Label5", 64, 8, QStringLiteral("\"Дорваль\" пәні бойынша "));
    Label1 = label(this, "Label1", 159, 24, QStringLiteral("электронды оқыту құралы"));
    Label7 = label(this, "Label7", 64, 40, QStringLiteral("Авторы: «Дорваль» курсының оқытушылары"));
    Label8 = label(this, "Label8", 64, 56, QStringLiteral("Ғылыми жетекшілері: кафедра профессорлары"));
    Label2 = label(this, "Label2", 95, 80, QStringLiteral("Ver. 1.0"));
    Label3 = label(this, "Label3", 208, 80, QStringLiteral("Әзірлеген: курс тобы"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 96, 337, 81);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setPlainText(
        QStringLiteral("Бағдарлама «Дорваль» пәнін оқуға арналған. Оны оқу орнының ішінде оқу мақсатында "
                       "еркін пайдалануға болады. Бағдарламаны және оның материалдарын авторлардың рұқсатынсыз "
                       "сатуға, өзгертуге немесе өз атыңызбен таратуға болмайды. Бағдарлама «қалай бар, солай» "
                       "беріледі: оны пайдаланудан туған зиян үшін авторлар жауап бермейді."));

    Label6 = label(this, "Label6", 144, 176, QStringLiteral("Барлық құқықтар қорғалған"));
    Label4 = label(this, "Label4", 6, 180, QStringLiteral("© 2009–2010"));
}

void TForm2::setVisible(bool visible)
{
    const bool place = visible && !placed_ && centreOn_;
    if (place)
        centreOnWindow();
    TForm::setVisible(visible);
    if (place) {
        // The frame is known once the window exists on the screen: centre its outer
        // rectangle again with it.
        centreOnWindow();
        placed_ = true;
    }
}

void TForm2::centreOnWindow()
{
    QRect r = frameGeometry();
    r.moveCenter(centreOn_->frameGeometry().center());
    move(r.topLeft());
}
