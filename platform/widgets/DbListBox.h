#pragma once

#include "platform/core/StringList.h"

#include <QWidget>

// A list box that is never shown and serves as string storage.
class TDBListBox : public QWidget {
    Q_OBJECT
public:
    explicit TDBListBox(QWidget *parent = nullptr, const QString &name = QString());
    TStringList Items;
};
