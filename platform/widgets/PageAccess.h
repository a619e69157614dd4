#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Which local files a page may load or read by itself. The program's own navigations go
// where they lead; anything else a page asks for (its scripts' requests, frames, links it
// follows) reaches a local file only inside the course folder (the current directory) or
// the folder of the page the program opened last. Files are compared by their real paths,
// so ".." and symbolic links lead nowhere else. Course folders come from Windows, whose file
// names ignore letter case: a course file that a page names in another case than its own
// (a picture, a style sheet, a link) is served from the file found by the program's own
// lookup, as long as that file lies inside the course folder.
class PageAccess : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    explicit PageAccess(QObject *parent = nullptr);

    // The program is about to open `url`: it is allowed, and its folder becomes the page's.
    void ProgramNavigates(const QUrl &url);
    // Whether a page may reach `url` (the course folder is read at each call).
    bool Allows(const QUrl &url) const;
    // The folders a page may reach now.
    QStringList Roots() const;
    // Where a page's request for `url` is served from when the file does not exist as
    // spelled: the course file whose name differs from it only in letter case. An empty URL
    // when the file exists as spelled, when none is found, and for anything outside the course
    // folder.
    QUrl CourseFileInOtherCase(const QUrl &url) const;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

private:
    QUrl programTarget_;
    QString pageFolder_;
};
