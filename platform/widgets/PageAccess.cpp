/*
 * Limits which local files a web page may load. ProgramNavigates records the program's own target
 * and the real folder of its page. Roots returns the real current directory plus that folder.
 * Allows compares a file's real path with those roots. interceptRequest lets non-local requests
 * and the program's own or history navigations pass, and blocks local files outside the roots. It
 * redirects a missing file to the file ResolvePath finds under the current directory.
 */
#include "platform/widgets/PageAccess.h"

#include "platform/core/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The real path of a file, or of the longest part of it that exists with the rest appended,
// so that a missing file below a link is still judged by where the link leads.
QString realPath(const QString &path)
{
    // The path is made absolute and cleaned, then walked upward. Example: for /a/link/x.html,
    // where /a/link is a link to /b and x.html is missing, the tail becomes "x.html" and the
    // result is /b/x.html.
    QString head = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    QString tail;
    while (!head.isEmpty()) {
        const QFileInfo info(head);
        if (info.exists()) {
            const QString real = info.canonicalFilePath();
            return tail.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + tail);
        }
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        // At the top ("/name") or with no slash left, the walk stops and the cleaned path is
        // returned as given.
        if (slash <= 0)
            break;
        tail = tail.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + tail;
        head = head.left(slash);
    }
    return QDir::cleanPath(path);
}

bool inside(const QString &path, const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // The root folder contains every path.
    if (folder == QLatin1String("/"))
        return true;
    // The "/" appended keeps a sibling such as /course2 from counting as inside /course.
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

}  // namespace

PageAccess::PageAccess(QObject *parent) : QWebEngineUrlRequestInterceptor(parent) {}

void PageAccess::ProgramNavigates(const QUrl &url)
{
    // Query and fragment are dropped, so a request with a different query still matches the
    // program's target.
    programTarget_ = url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery);
    if (url.isLocalFile())
        pageFolder_ = QFileInfo(realPath(url.toLocalFile())).path();
    else
        pageFolder_.clear();
}

QStringList PageAccess::Roots() const
{
    // The real path is used, so a current directory reached through a link compares with the real
    // paths of files.
    QStringList roots{realPath(CurrentDir())};
    if (!pageFolder_.isEmpty() && !roots.contains(pageFolder_))
        roots << pageFolder_;
    return roots;
}

QUrl PageAccess::CourseFileInOtherCase(const QUrl &url) const
{
    if (!url.isLocalFile())
        return {};
    const QString spelled = QDir::cleanPath(url.toLocalFile());
    // A file that exists as spelled needs no redirect.
    if (QFileInfo::exists(spelled))
        return {};
    const QString course = realPath(CurrentDir());
    // Both the spelled path and the found file must lie under the current directory, so a redirect
    // never leads out of it.
    if (!inside(realPath(spelled), course))
        return {};
    const QString found = ResolvePath(spelled);
    if (found == spelled || !QFileInfo::exists(found) || !inside(realPath(found), course))
        return {};
    QUrl target = QUrl::fromLocalFile(found);
    // The query and fragment are carried over in their encoded form.
    if (url.hasQuery())
        target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        target.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return target;
}

bool PageAccess::Allows(const QUrl &url) const
{
    if (!url.isLocalFile())
        return true;
    const QString path = realPath(url.toLocalFile());
    for (const QString &root : Roots())
        if (inside(path, root))
            return true;
    return false;
}

void PageAccess::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QUrl url = info.requestUrl();
    if (!url.isLocalFile())
        return;
    const bool mainFrame = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame;
    // The program's own navigations, and the history the user steps through, which holds
    // only pages that were allowed when they were opened.
    if (mainFrame && (url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == programTarget_ ||
                      info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeBackForward ||
                      info.navigationType() == QWebEngineUrlRequestInfo::NavigationTypeReload))
        return;
    if (!Allows(url)) {
        // A local file outside every root is refused.
        info.block(true);
        return;
    }
    // Only allowed requests reach this point. A missing file whose other spelling exists under the
    // current directory is redirected there.
    const QUrl other = CourseFileInOtherCase(url);
    if (!other.isEmpty())
        info.redirect(other);
}
