/*
 * Ends the application, through a replaceable hook, and implements TForm. A form is shown or
 * brought to the front, shown modally through a local event loop that its `hidden` signal ends,
 * faded by alpha blending, and centred on the screen. `visibleBefore_` records whether the form
 * counts as shown. Spontaneous show and hide events, such as minimise and restore, therefore
 * neither run FormShow nor emit `hidden`. Close events run FormCloseQuery and then FormClose under
 * the handler guard. A failure or a refusal keeps the form.
 */
#include "platform/widgets/Form.h"

#include "platform/core/Error.h"
#include "platform/widgets/Guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QThread>
#include <QTimer>

namespace {
std::function<void()> &endHook()
{
    // A function-local static; it stays empty until a hook is set.
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetEndApplicationHook(std::function<void()> hook)
{
    endHook() = std::move(hook);
}

void EndApplication()
{
    if (endHook()) {
        endHook()();
        return;
    }
    // Inside a running loop the exit takes effect at once. Otherwise a zero timer queues it, so it
    // runs once a loop starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
}

TForm::TForm(QWidget *parent, Qt::WindowFlags f) : QWidget(parent, f) {}

void TForm::Show()
{
    if (!isVisible()) {
        show();
        return;
    }
    // A minimised form is restored before it is raised, or raising would leave it minimised.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

void TForm::Close()
{
    close();
}

void TForm::ShowModal()
{
    if (isVisible())
        throw PlatformError(QStringLiteral("Cannot make a visible window modal"));
    const Qt::WindowModality old = windowModality();
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    // Connected before show, so a FormShow that hides the form still ends the loop.
    const auto c = connect(this, &TForm::hidden, &loop, &QEventLoop::quit);
    show();
    // When FormShow has already hidden the form, `hidden` was emitted before the loop ran, so the
    // loop is skipped.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    disconnect(c);
    // The call returns with the form hidden and its old modality back, however the loop ended.
    if (isVisible())
        hide();
    setWindowModality(old);
}

void TForm::SetAlphaBlend(bool on)
{
    alphaBlend_ = on;
    applyOpacity();
}

void TForm::SetAlphaBlendValue(int level)
{
    // Out-of-range levels are clamped: 300 becomes 255 (opacity 1.0), and -5 becomes 0.
    alphaLevel_ = qBound(0, level, 255);
    applyOpacity();
}

void TForm::applyOpacity()
{
    // With blending off the window is fully opaque whatever the level. With blending on, level 128
    // gives an opacity of about 0.50.
    setWindowOpacity(alphaBlend_ ? alphaLevel_ / 255.0 : 1.0);
}

void TForm::setClientSizeCentred(int w, int h)
{
    resize(w, h);
    // Without any screen, the form is only resized.
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    QRect r(0, 0, w, h);
    r.moveCenter(s->availableGeometry().center());
    move(r.topLeft());
}

void TForm::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // A window restored from minimised gets a spontaneous show event: that is no show.
    if (e->spontaneous() || visibleBefore_)
        return;
    visibleBefore_ = true;
    // A failing FormShow shows its error, but the form still counts as shown and `shown` is still
    // emitted.
    guarded([this] { FormShow(); });
    emit shown();
}

void TForm::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // A hide that follows no counted show emits nothing.
    if (e->spontaneous() || !visibleBefore_)
        return;
    visibleBefore_ = false;
    emit hidden();
}

void TForm::closeEvent(QCloseEvent *e)
{
    bool allowed = true;
    // A FormCloseQuery that throws keeps the form, just as a false answer does.
    if (!guarded([&] { allowed = FormCloseQuery(); }) || !allowed) {
        e->ignore();
        return;
    }
    // A failing close handler keeps the form, as a refused close does.
    if (!guarded([this] { FormClose(); })) {
        e->ignore();
        return;
    }
    e->accept();
    // Only the main form ends the program. For any other form, the accepted close just hides it.
    if (mainForm_)
        EndApplication();
}
