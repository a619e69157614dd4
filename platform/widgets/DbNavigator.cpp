/*
 * Builds the navigator's ten tool buttons, each with a drawn icon and a hint, and runs the data
 * set's moves and edits from them. setButtons decides which buttons can act from the bound data
 * set's row count, position, state and CanModify. updateButtons calls it without forcing the rows
 * to be read, on the data set's data, current-row and state signals, on show and on enable
 * changes. BtnClick reads the rows first when they are still unread, then runs the action through
 * guarded and refreshes the buttons.
 */
#include "platform/widgets/DbNavigator.h"

#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/FieldBinding.h"
#include "platform/widgets/Guard.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

const QString kDeleteQuestion = QStringLiteral("Delete record?");

// The pictures of the navigator's buttons, drawn at 16 x 16.
QIcon navigatorIcon(TDBNavigator::Btn b)
{
    // The picture is drawn at 32 x 32 and scaled by 2, so every coordinate below is in 16 x 16
    // units while the pixmap holds twice the pixels.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(2, 2);
    const QColor ink(0x24, 0x3a, 0x58);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    // A solid triangle 6 wide and 10 high (y 3 to 13) starting at x: pointing left it has its tip
    // at x and its base at x + 6, pointing right the reverse.
    auto triangle = [&](bool left, qreal x) {
        QPolygonF t;
        if (left)
            t << QPointF(x + 6, 3) << QPointF(x + 6, 13) << QPointF(x, 8);
        else
            t << QPointF(x, 3) << QPointF(x, 13) << QPointF(x + 6, 8);
        p.drawPolygon(t);
    };
    switch (b) {
        // First is a bar over x 3 to 5 and then a left triangle from 6 to 12; Last mirrors it,
        // with the triangle from 4 to 10 and the bar at 11 to 13.
        case TDBNavigator::nbFirst:
            p.drawRect(QRectF(3, 3, 2, 10));
            triangle(true, 6);
            break;
        case TDBNavigator::nbPrior:
            triangle(true, 5);
            break;
        case TDBNavigator::nbNext:
            triangle(false, 5);
            break;
        case TDBNavigator::nbLast:
            triangle(false, 4);
            p.drawRect(QRectF(11, 3, 2, 10));
            break;
        case TDBNavigator::nbInsert:
            p.drawRect(QRectF(3, 7, 10, 2));
            p.drawRect(QRectF(7, 3, 2, 10));
            break;
        case TDBNavigator::nbDelete:
            p.drawRect(QRectF(3, 7, 10, 2));
            break;
        case TDBNavigator::nbEdit: {
            QPolygonF t;
            t << QPointF(3, 11) << QPointF(13, 11) << QPointF(8, 4);
            p.drawPolygon(t);
            break;
        }
        case TDBNavigator::nbPost: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPolygonF check;
            check << QPointF(3, 8.5) << QPointF(6.5, 12) << QPointF(13, 4);
            p.drawPolyline(check);
            break;
        }
        case TDBNavigator::nbCancel:
            p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
        case TDBNavigator::nbRefresh: {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
            // Qt angles are in sixteenths of a degree: the arc starts at 100 degrees and runs 290,
            // leaving a 70 degree gap at the upper right; the arrowhead sits at the arc's start
            // near the top.
            p.drawArc(QRectF(3, 3, 10, 10), 100 * 16, 290 * 16);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            QPolygonF head;
            head << QPointF(8.5, 0.8) << QPointF(8.5, 5.8) << QPointF(5.5, 3.3);
            p.drawPolygon(head);
            break;
        }
    }
    p.end();
    return QIcon(pm);
}

}  // namespace

TDBNavigator::TDBNavigator(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    // Hints in the order of Btn, since each button's index is cast to Btn below.
    static const char *const hints[10] = {"First record",  "Prior record",  "Next record", "Last record",
                                          "Insert record", "Delete record", "Edit record", "Post edit",
                                          "Cancel edit",   "Refresh data"};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 10; ++i) {
        const Btn b = Btn(i);
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("nav%1").arg(i));
        button->setToolTip(QString::fromLatin1(hints[i]));
        button->setIcon(navigatorIcon(b));
        button->setIconSize(QSize(16, 16));
        // Clicking a button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        // Clicks go through BtnClick, so a click and a call from code act alike.
        connect(button, &QToolButton::clicked, this, [this, b] { BtnClick(b); });
        buttons_[i] = button;
    }
    // With no data set bound yet, this disables all ten.
    updateButtons();
}

void TDBNavigator::SetDataSource(TDataSource *ds)
{
    // Drops the connections to the previously bound data set, so its signals no longer refresh
    // these buttons.
    if (bound_)
        disconnect(bound_, nullptr, this, nullptr);
    source_ = ds;
    // bound_ is a QPointer: it becomes null if the data set is destroyed, and later uses then find
    // no data set.
    bound_ = ds ? ds->DataSet : nullptr;
    if (bound_) {
        connect(bound_, &TDataSet::dataChanged, this, &TDBNavigator::updateButtons);
        connect(bound_, &TDataSet::currentChanged, this, &TDBNavigator::updateButtons);
        connect(bound_, &TDataSet::stateChanged, this, &TDBNavigator::updateButtons);
    }
    updateButtons();
}

void TDBNavigator::updateButtons()
{
    // Never forces the rows to be read: while they are unread and mayRead refuses, the buttons
    // stay off.
    guarded([this] { setButtons(false); });
}

void TDBNavigator::setButtons(bool readRows)
{
    const TDataSet *d = bound_;
    // All false at the start, so a missing, closed or unread data set leaves every button
    // disabled.
    bool on[10] = {};
    if (d && d->Active() && (readRows || FieldBinding::mayRead(this, d))) {
        const int rows = d->RecordCount();
        const int pos = d->RecNo();
        const bool inEdit = FieldBinding::editing(d);
        const bool canModify = d->CanModify();
        // With 3 rows and pos 2, up is true and down false (2 < 2 fails); pos -1 turns both off.
        const bool up = pos > 0;
        const bool down = pos >= 0 && pos < rows - 1;
        on[nbFirst] = on[nbPrior] = up;
        on[nbNext] = on[nbLast] = down;
        on[nbInsert] = on[nbRefresh] = canModify;
        // Delete is also on for a new row in an empty data set, where rows is 0 but the state is
        // dsInsert.
        on[nbDelete] = canModify && (rows > 0 || d->State() == TDataSetState::dsInsert);
        on[nbEdit] = canModify && !inEdit;
        on[nbPost] = on[nbCancel] = canModify && inEdit;
    }
    for (int i = 0; i < 10; ++i)
        buttons_[i]->setEnabled(on[i]);
}

void TDBNavigator::BtnClick(Btn b)
{
    TDataSet *d = bound_;
    if (!d)
        return;
    // Unread rows are read here first so that the enabled state checked next reflects them; if
    // guarded reports a failure, the click ends.
    if (!d->rowsRead() && !guarded([this] { setButtons(true); }))
        return;
    // isEnabled is also false while the navigator itself is disabled, so calls from code are
    // refused then as well.
    if (!buttons_[b]->isEnabled())
        return;
    guarded([&] {
        switch (b) {
            case nbFirst:
                d->First();
                break;
            case nbPrior:
                d->Prior();
                break;
            case nbNext:
                d->Next();
                break;
            case nbLast:
                d->Last();
                break;
            case nbInsert:
                d->Insert();
                break;
            case nbDelete:
                if (Dialogs::instance().confirm(kDeleteQuestion))
                    d->Delete();
                break;
            case nbEdit:
                d->Edit();
                break;
            case nbPost:
                d->Post();
                break;
            case nbCancel:
                d->Cancel();
                break;
            case nbRefresh:
                d->Refresh();
                break;
        }
    });
    // Runs even when the action failed inside guarded, so the buttons match the state the data set
    // kept.
    updateButtons();
}

void TDBNavigator::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A hidden navigator may have left its rows unread; being shown works the buttons out again.
    updateButtons();
}

void TDBNavigator::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // Enabling or disabling the navigator works out each of the ten buttons again.
    if (e->type() == QEvent::EnabledChange)
        updateButtons();
}
