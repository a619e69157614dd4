/*
 * Provides the message, question, input, file and print dialogs behind Dialogs::instance, which
 * returns the installed Dialogs object or else a static QtDialogs. Every QtDialogs method first
 * calls BusyCursor::endAll, parents its dialog to the active window and shows the given text as
 * plain text.
 */
#include "platform/widgets/Dialogs.h"

#include "platform/widgets/AppTitle.h"
#include "platform/widgets/BusyCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>

namespace {

Dialogs *installed = nullptr;

QWidget *owner()
{
    // May be null when no window of the application is active; the dialog then has no parent.
    return QApplication::activeWindow();
}

bool askBox(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton yes)
{
    QMessageBox box(icon, title, text, buttons, owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yes);
    // Only the button given as yes returns true; any other button, or closing the box, counts as
    // no.
    return box.exec() == yes;
}

}  // namespace

Dialogs &Dialogs::instance()
{
    static QtDialogs qtDialogs;
    return installed ? *installed : qtDialogs;
}

void Dialogs::install(Dialogs *d)
{
    // Passing nullptr goes back to the QtDialogs; the installed object is not owned here.
    installed = d;
}

QString ErrorBoxText(const QString &message)
{
    // Adds a period when the last character sorts after '.': 'File not found' becomes 'File not
    // found.', while text ending in '.', ',' or ')' stays as it is, and empty text stays empty.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Pairs of name and patterns, as in 'Text|*.txt;*.log|All|*.*', become 'Text (*.txt
    // *.log);;All (*.*)'; a trailing name without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        out << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return out.join(QStringLiteral(";;"));
}

// ---- the real dialogs --------------------------------------------------------------------

void QtDialogs::message(const QString &text)
{
    BusyCursor::endAll();
    QMessageBox box(QMessageBox::Information, DialogCaption(), text, QMessageBox::Ok, owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void QtDialogs::error(const QString &text)
{
    BusyCursor::endAll();
    QMessageBox box(QMessageBox::Critical, DialogCaption(), ErrorBoxText(text), QMessageBox::Ok, owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool QtDialogs::confirm(const QString &text)
{
    BusyCursor::endAll();
    return askBox(QMessageBox::Question, DialogCaption(), text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
}

bool QtDialogs::yesNo(const QString &title, const QString &text)
{
    BusyCursor::endAll();
    return askBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
}

QString QtDialogs::input(const QString &title, const QString &prompt, const QString &def)
{
    BusyCursor::endAll();
    QInputDialog dialog(owner());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(def);
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    // Cancelling returns the given default, not an empty string.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : def;
}

QString QtDialogs::openFile(const QString &filter, int filterIndex)
{
    BusyCursor::endAll();
    const QString qtFilter = QtFileFilter(filter);
    const QStringList filters = qtFilter.split(QStringLiteral(";;"));
    // filterIndex counts from 1; 0 or less picks the first filter, and an index past the end also
    // falls back to the first.
    QString selected = filters.value(qMax(1, filterIndex) - 1, filters.value(0));
    // Each filter is named by the program's own text, as written; the patterns that Qt's form
    // of the filter adds behind it choose the files but are not shown a second time.
    const QString file = QFileDialog::getOpenFileName(owner(), QString(), QString(), qtFilter, &selected,
                                                      QFileDialog::HideNameFilterDetails);
    // A cancelled dialog gives an empty string.
    return file.isEmpty() ? QString() : QFileInfo(file).absoluteFilePath();
}

bool QtDialogs::print()
{
    BusyCursor::endAll();
    QPrinter printer;
    QPrintDialog dialog(&printer, owner());
    return dialog.exec() == QDialog::Accepted;
}
