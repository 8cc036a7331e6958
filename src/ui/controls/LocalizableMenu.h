#pragma once
#include "LocalizableKey.h"

#include <QMenu>

/// A menu whose title is a localisation key.
class LocalizableMenu : public QMenu, public LocalizableKey
{
    Q_OBJECT
public:
    using QMenu::QMenu;
    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();
};
