#pragma once
#include "LocalizableKey.h"

#include <QRadioButton>

/// A radio button (a cell of a button group) whose title is a localisation key.
class LocalizableButtonCell : public QRadioButton, public LocalizableKey
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;
    /// Replaces the title with the localised text of the key, once.
    void awakeFromNib();
};
