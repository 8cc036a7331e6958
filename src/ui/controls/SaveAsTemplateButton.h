/*
 * Adds to AbstractCustomButton only a styling step, run in awakeFromNib.
 */
#pragma once
#include "AbstractCustomButton.h"

/// The designer's save-as-template button.
class SaveAsTemplateButton : public AbstractCustomButton
{
    Q_OBJECT
public:
    using AbstractCustomButton::AbstractCustomButton;
    void awakeFromNib() override;
};
