/*
 * A widget that wraps a web engine view created lazily. Navigate records the target, turns it into
 * a URL, tells PageAccess and loads it only if the view exists. view() builds the profile, the
 * page and the view on the first show or request, and then loads the URL stored by Navigate. After
 * each load or URL change, reportCommandState emits CommandStateChange only when going back or
 * forward has become available or unavailable.
 */
#include "platform/widgets/WebBrowser.h"

#include "platform/core/Error.h"
#include "platform/widgets/PageAccess.h"
#include "platform/core/Paths.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// An address with a scheme of two letters or more; "C:" and the like are drive letters.
bool hasScheme(const QString &target)
{
    // "C:/course/a.htm" parses with the one-letter scheme "c" and is treated as a path;
    // "about:blank" has the scheme "about" and is used as an address.
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1;
}

}  // namespace

// PageAccess is a Qt child of this widget, so it is created before any profile can use it as the
// interceptor.
TWebBrowser::TWebBrowser(QWidget *parent, const QString &name) : QWidget(parent), access_(new PageAccess(this))
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The page goes before its profile.
TWebBrowser::~TWebBrowser()
{
    // The page is a child of the view and goes with it; the profile has no parent and is deleted
    // here, after the page that uses it.
    delete view_;
    delete profile_;
}

QWebEngineView *TWebBrowser::view()
{
    if (!view_) {
        // An off-the-record profile: the viewer keeps nothing on disk.
        profile_ = new QWebEngineProfile;
        profile_->setUrlRequestInterceptor(access_);
        view_ = new QWebEngineView(this);
        view_->setPage(new QWebEnginePage(profile_, view_));
        // Course pages are local files that read their style sheets and pictures beside them.
        view_->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
        layout()->addWidget(view_);
        // The view is added after the widget may already be showing, so it has to be shown
        // explicitly.
        if (isVisible())
            view_->show();
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            reportCommandState();
            emit loadFinished(ok);
        });
        connect(view_, &QWebEngineView::urlChanged, this, &TWebBrowser::reportCommandState);
        // Loads what Navigate stored before the view existed.
        if (!pending_.isEmpty())
            view_->setUrl(pending_);
    }
    return view_;
}

void TWebBrowser::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    view();
}

void TWebBrowser::Navigate(const QString &pathOrUrl)
{
    // location_ keeps the text as given; url() reports the resolved address.
    location_ = pathOrUrl;
    QUrl url;
    if (hasScheme(pathOrUrl))
        url = QUrl(pathOrUrl);
    else
        url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(ResolvePath(pathOrUrl)));
    pending_ = url;
    // PageAccess is told before the load starts, so the interceptor already allows the target and
    // knows its folder when the request arrives.
    access_->ProgramNavigates(url);
    if (view_)
        view_->setUrl(url);
}

QUrl TWebBrowser::url() const
{
    return view_ ? view_->url() : pending_;
}

bool TWebBrowser::CanGoBack() const
{
    return view_ && view_->history()->canGoBack();
}

bool TWebBrowser::CanGoForward() const
{
    return view_ && view_->history()->canGoForward();
}

void TWebBrowser::GoBack()
{
    if (!CanGoBack())
        throw PlatformError(QStringLiteral("Unspecified error"));
    view_->back();
}

void TWebBrowser::GoForward()
{
    if (!CanGoForward())
        throw PlatformError(QStringLiteral("Unspecified error"));
    view_->forward();
}

void TWebBrowser::CopySelection()
{
    if (view_)
        view_->triggerPageAction(QWebEnginePage::Copy);
}

void TWebBrowser::reportCommandState()
{
    // The reported values start at -1, so the first call emits both commands.
    const int forward = CanGoForward() ? 1 : 0;
    const int back = CanGoBack() ? 1 : 0;
    if (forward != reportedForward_) {
        reportedForward_ = forward;
        emit CommandStateChange(CSC_NAVIGATEFORWARD, forward != 0);
    }
    if (back != reportedBack_) {
        reportedBack_ = back;
        emit CommandStateChange(CSC_NAVIGATEBACK, back != 0);
    }
}
