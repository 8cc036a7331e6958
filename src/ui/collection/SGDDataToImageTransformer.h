#pragma once
#include <foundation/KeyToLocalizedStringTransformer.h>

/// Turns a spread grid record's thumbnail bitmap (a QImage) into an image (a QPixmap of the
/// bitmap's size); an image passes unchanged and anything else gives nothing. One-way. The
/// spread grid's owner registers it under kName.
class SGDDataToImageTransformer final : public ValueTransformer
{
public:
    static constexpr const char *kName = "SGDDataToImageTransformer";
    /// The type of what it gives.
    static int transformedValueClass();
    QVariant transformedValue(const QVariant &value) const override;
    /// Always nothing.
    QVariant reverseTransformedValue(const QVariant &value) const;
};
