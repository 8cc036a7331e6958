#pragma once
#include "LocalizableKey.h"

#include <QLabel>

/// A text field (a label) whose text is a localisation key.
class LocalizableTextFiled : public QLabel, public LocalizableKey
{
    Q_OBJECT
public:
    using QLabel::QLabel;
    /// Replaces the text with the localised text of the key, once.
    void awakeFromNib();
};
