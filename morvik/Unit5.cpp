// morvik Form5 (TForm5): user management ("Регистрация пользователей").
#include "morvik/Unit5.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"
#include "platform/core/Password.h"
#include "platform/db/Transaction.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

TForm5 *Form5 = nullptr;

namespace {

// A text parameter as typed: an empty edit gives the empty text, never a missing value.
QVariant textValue(const QString &s)
{
    return s.isNull() ? QVariant(QStringLiteral("")) : QVariant(s);
}

// The glyphs of the OK and Cancel kinds of bit button: a green tick and a red cross.
QIcon kindGlyph(bool ok)
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(ok ? QColor(0, 128, 0) : QColor(200, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    if (ok) {
        QPainterPath tick;
        tick.moveTo(3, 9.5);
        tick.lineTo(7, 14);
        tick.lineTo(15, 4);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(4, 4), QPointF(14, 14));
        p.drawLine(QPointF(14, 4), QPointF(4, 14));
    }
    return QIcon(pm);
}

}  // namespace

TForm5::TForm5() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    ApplyFontPixelSizes(this);

    ADOTable1 = new TADOTable(this, QStringLiteral("ADOTable1"));
    ADOTable1->Connection = CourseConnection();
    ADOTable1->SetTableName(QStringLiteral("Пользователи"));
    ADOTable1->Open();  // opened while the window is built: a failure here ends the start-up
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOTable1);
    ADOQuery1 = CourseQuery(this, "ADOQuery1");

    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(DataSource1);
    DBGrid1->SetColumns({QStringLiteral("Логин"), QStringLiteral("Группа")});
    DBGrid1->setColumnWidth(0, 150);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    // The bit buttons of the OK kind show a tick, the delete button a cross.
    for (TsBitBtn *b : {sBitBtn1, sBitBtn3})
        b->setIcon(kindGlyph(true));
    sBitBtn2->setIcon(kindGlyph(false));
    for (TsSpeedButton *b : {sSpeedButton1, sSpeedButton2})
        b->SetGroupIndex(1);
    // Add mode at first.
    sSpeedButton1->SetDown(true);
    sBitBtn2->hide();

    setClientSizeCentred(759, 408);
    setFixedSize(size());

    // A password edit takes its mask character from the style when the style changes; while
    // the window is polished the style sheet cannot answer, so the edits ask again after it.
    ensurePolished();
    for (TsEdit *e : {sEdit3, sEdit5, sEdit6}) {
        QEvent styleChange(QEvent::StyleChange);
        QCoreApplication::sendEvent(e, &styleChange);
    }

    connect(sButton1, &QPushButton::clicked, this, guard(this, &TForm5::sButton1Click));
    connect(sSpeedButton1, &QToolButton::clicked, this, guard(this, &TForm5::sSpeedButton1Click));
    connect(sSpeedButton2, &QToolButton::clicked, this, guard(this, &TForm5::sSpeedButton2Click));
    connect(sBitBtn1, &QPushButton::clicked, this, guard(this, &TForm5::sBitBtn1Click));
    connect(sBitBtn2, &QPushButton::clicked, this, guard(this, &TForm5::sBitBtn2Click));
    connect(sBitBtn3, &QPushButton::clicked, this, guard(this, &TForm5::sBitBtn3Click));
}

void TForm5::FormShow()
{
    const bool canChange = IsPrivileged();
    for (TsBitBtn *b : {sBitBtn1, sBitBtn2, sBitBtn3})
        b->setEnabled(canChange);
}

void TForm5::keyPressEvent(QKeyEvent *e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        sBitBtn3->click();  // the window's default button
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        if (!sBitBtn2->isHidden())
            sBitBtn2->click();  // the window's cancel button, while it shows
        e->accept();
        return;
    }
    TForm::keyPressEvent(e);
}

void TForm5::reopenTable()
{
    ADOTable1->Close();
    ADOTable1->Open();
}

// Filter on the login, or find it: the filter expression stays on the data set and applies
// at every opening until a search without "Фильтрация" switches it off.
void TForm5::sButton1Click()
{
    const QString text = sEdit1->text();
    if (sCheckBox1->isChecked()) {
        QString quoted = text;
        quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
        ADOTable1->SetFilter(QStringLiteral("Логин = '") + quoted + QLatin1Char('\''));
        ADOTable1->SetFiltered(true);
    } else {
        ADOTable1->SetFiltered(false);
        ADOTable1->Locate(QStringLiteral("Логин"), textValue(text));
    }
}

void TForm5::sSpeedButton1Click()
{
    sLabel4->show();
    sEdit4->show();
    sBitBtn1->show();
    sBitBtn2->hide();
}

void TForm5::sSpeedButton2Click()
{
    sLabel4->hide();
    sEdit4->hide();
    sBitBtn1->hide();
    sBitBtn2->show();
}

void TForm5::sBitBtn1Click()
{
    if (!IsPrivileged())
        return;
    const QString login = sEdit2->text();
    const QString password = sEdit3->text();
    if (login.isEmpty() || password.isEmpty())
        return;
    BusyCursor busy;  // hashing the password takes a noticeable moment
    ADOQuery1->NewSQL({QStringLiteral("insert into Пользователи(Логин, Пароль, Группа) values (:a1,:a2,:a3 )")});
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(textValue(login));
    ADOQuery1->ParamByName(QStringLiteral("a2"))->SetValue(HashPassword(password));
    ADOQuery1->ParamByName(QStringLiteral("a3"))->SetValue(textValue(sEdit4->text()));
    ADOQuery1->ExecSQL();
    reopenTable();
    sEdit2->clear();
    sEdit3->clear();
    sEdit4->clear();
}

QStringList TForm5::storedPasswords(const QString &login)
{
    ADOQuery1->NewSQL({QStringLiteral("select Пароль from Пользователи "), QStringLiteral("where Логин= :a1 ")});
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(textValue(login));
    ADOQuery1->Open();
    QStringList stored;
    for (ADOQuery1->First(); !ADOQuery1->Eof(); ADOQuery1->Next()) {
        if (ADOQuery1->Fields(0).IsNull())
            continue;
        const QString value = ADOQuery1->Fields(0).AsString();
        if (!stored.contains(value))
            stored << value;
    }
    ADOQuery1->Close();
    return stored;
}

QStringList TForm5::matchingPasswords(const QString &login, const QString &password)
{
    QStringList matched;
    for (const QString &stored : storedPasswords(login)) {
        if (PasswordMatches(password, stored))
            matched << stored;
    }
    return matched;
}

void TForm5::deleteRows(const QString &login, const QString &stored)
{
    ADOQuery1->NewSQL(
        {QStringLiteral("delete from Пользователи "), QStringLiteral("where Логин= :a1 and Пароль= :a2 ")});
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(textValue(login));
    ADOQuery1->ParamByName(QStringLiteral("a2"))->SetValue(stored);
    ADOQuery1->ExecSQL();
}

// Deletes the rows of the typed login whose stored password the typed one matches. A wrong
// password deletes nothing and still clears the two edits; the privileged account is never
// deleted here.
void TForm5::sBitBtn2Click()
{
    if (!IsPrivileged())
        return;
    const QString login = sEdit2->text();
    if (login == PrivilegedLogin) {
        ShowMessage(QStringLiteral("Нельзя удалить Администратора"));
        return;
    }
    const QString password = sEdit3->text();
    if (login.isEmpty() || password.isEmpty())
        return;
    for (const QString &stored : matchingPasswords(login, password))
        deleteRows(login, stored);
    reopenTable();
    sEdit2->clear();
    sEdit3->clear();
}

// The privileged account's new password: every privileged row that the old password matches
// goes and one row with the new password and an empty group comes back, both in one
// transaction, so the account is never lost. The old password is checked and the new one
// hashed before that transaction, which holds the database only to confirm that the values
// checked are still stored and to write: a hand-in meanwhile does not wait for the hashing. An
// old password that matches no row, or only values changed since they were checked, changes
// nothing and keeps the edits.
void TForm5::sBitBtn3Click()
{
    if (!IsPrivileged())
        return;
    const QString oldPassword = sEdit5->text();
    const QString newPassword = sEdit6->text();
    if (oldPassword.isEmpty() || newPassword.isEmpty())
        return;
    BusyCursor busy;  // checking the old password and hashing the new one take a moment
    const QStringList checked = matchingPasswords(PrivilegedLogin, oldPassword);
    if (checked.isEmpty()) {
        reopenTable();
        return;
    }
    const QString newHash = HashPassword(newPassword);
    {
        TTransaction change(CourseConnection());
        QStringList matched;
        for (const QString &stored : storedPasswords(PrivilegedLogin)) {
            if (checked.contains(stored))
                matched << stored;
        }
        if (matched.isEmpty()) {
            change.Commit();
            reopenTable();
            return;
        }
        for (const QString &stored : matched)
            deleteRows(PrivilegedLogin, stored);
        ADOQuery1->NewSQL({QStringLiteral("insert into Пользователи(Логин, Пароль, Группа) values (:a1,:a2,:a3 )")});
        ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(PrivilegedLogin);
        ADOQuery1->ParamByName(QStringLiteral("a2"))->SetValue(newHash);
        ADOQuery1->ParamByName(QStringLiteral("a3"))->SetValue(QStringLiteral(""));
        ADOQuery1->ExecSQL();
        change.Commit();
    }
    reopenTable();
    sEdit5->clear();
    sEdit6->clear();
}
