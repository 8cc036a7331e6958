/*
 * Inherits the constructors and the node building and answers its own format version, which the
 * base's serializedObject() picks up virtually.
 */
#pragma once
#include "UAFGeneratorInformatioToDictionarySerializer_1_0_1.h"

#include "UAFVersions.h"

class UAFGeneratorInformatioToDictionarySerializer_1_0_2
    : public UAFGeneratorInformatioToDictionarySerializer_1_0_1
{
public:
    using UAFGeneratorInformatioToDictionarySerializer_1_0_1::
        UAFGeneratorInformatioToDictionarySerializer_1_0_1;
    QString uafVersion() const override { return QString::fromLatin1(UAF_VERSION_1_0_2); }
};
