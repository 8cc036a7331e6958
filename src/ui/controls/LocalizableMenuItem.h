#pragma once
#include "LocalizableKey.h"

#include <QAction>

/// A menu item whose title is a localisation key.
class LocalizableMenuItem : public QAction, public LocalizableKey
{
    Q_OBJECT
public:
    using QAction::QAction;
    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();
};
