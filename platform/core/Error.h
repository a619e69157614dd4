#pragma once

#include <QString>
#include <exception>

// The one error type of the platform layer. It carries the message exactly as the user
// is to read it; the handler guard shows it in the error box.
class PlatformError : public std::exception {
public:
    explicit PlatformError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString &message() const noexcept { return message_; }
    const char *what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// A data set's own refusal: "<component name>: <text>".
inline PlatformError dataSetError(const QString &component, const QString &text)
{
    return PlatformError(component.isEmpty() ? text : QStringLiteral("%1: %2").arg(component, text));
}
