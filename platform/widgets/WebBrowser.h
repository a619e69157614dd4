#pragma once

#include <QUrl>
#include <QWidget>

class PageAccess;
class QWebEngineProfile;
class QWebEngineView;

// The page viewer: a web engine view with a profile of its own. The engine starts only when
// the viewer first shows (or something asks for the view): an address navigated to before
// then is remembered and loaded at that moment. Pages reach local files only as PageAccess
// allows.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr, const QString &name = QString());
    ~TWebBrowser() override;

    // Shows a page: an address with a scheme ("http:", "file:", "about:" ...) as it is, anything
    // else as a local file path (relative to the current directory; folders and names matched
    // without regard to letter case when the path as spelled does not exist). The page loads
    // in the background; a missing file shows the engine's own error page.
    void Navigate(const QString &pathOrUrl);
    // One page back or forward in the history; "Unspecified error" when there is none.
    void GoBack();
    void GoForward();
    // Puts the page's selection on the clipboard.
    void CopySelection();
    // The target of the last Navigate, as it was given.
    QString LocationURL() const { return location_; }
    // The address the view shows, or will show once it exists (empty before the first
    // Navigate).
    QUrl url() const;
    bool CanGoBack() const;
    bool CanGoForward() const;

    // The engine view itself (created on first use).
    QWebEngineView *view();
    // Whether the engine view exists yet.
    bool HasView() const { return view_ != nullptr; }
    // What pages of this viewer may reach.
    PageAccess *Access() const { return access_; }

    // Commands of the state report.
    enum { CSC_NAVIGATEFORWARD = 1, CSC_NAVIGATEBACK = 2 };

signals:
    // The availability of going forward (command 1) or back (command 2) changed after a load.
    void CommandStateChange(int command, bool enable);
    // A page finished loading (ok false for a page that could not be loaded).
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void reportCommandState();
    PageAccess *access_;
    QWebEngineProfile *profile_ = nullptr;
    QWebEngineView *view_ = nullptr;
    QUrl pending_;
    QString location_;
    int reportedBack_ = -1;
    int reportedForward_ = -1;
};
