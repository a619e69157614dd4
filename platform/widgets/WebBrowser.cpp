#include "WebBrowser.h"

#include "Error.h"
#include "Paths.h"

#include <QDir>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// An address with a scheme of two letters or more; "C:" and the like are drive letters.
bool hasScheme(const QString &target)
{
    const QUrl url(target);
    return url.isValid() && url.scheme().size() > 1;
}

}  // namespace

TWebBrowser::TWebBrowser(QWidget *parent, const QString &name) : QWidget(parent)
{
    setObjectName(name);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

QWebEngineView *TWebBrowser::view()
{
    if (!view_) {
        view_ = new QWebEngineView(this);
        layout()->addWidget(view_);
        connect(view_, &QWebEngineView::loadFinished, this, [this](bool ok) {
            reportCommandState();
            emit loadFinished(ok);
        });
        connect(view_, &QWebEngineView::urlChanged, this, &TWebBrowser::reportCommandState);
    }
    return view_;
}

void TWebBrowser::Navigate(const QString &pathOrUrl)
{
    location_ = pathOrUrl;
    QUrl url;
    if (hasScheme(pathOrUrl))
        url = QUrl(pathOrUrl);
    else
        url = QUrl::fromLocalFile(QDir::current().absoluteFilePath(ResolvePath(pathOrUrl)));
    view()->setUrl(url);
}

QUrl TWebBrowser::url() const { return view_ ? view_->url() : QUrl(); }

bool TWebBrowser::CanGoBack() const { return view_ && view_->history()->canGoBack(); }

bool TWebBrowser::CanGoForward() const { return view_ && view_->history()->canGoForward(); }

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
