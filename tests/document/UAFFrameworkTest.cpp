/*
 * Checks what the document format's versions share and where they differ, along with the small
 * conversions used around them. Two helpers call the factory operations in a fixed order and list
 * the class of each object made, so that factories can be compared position by position. Further
 * tests cover the lookup of factories and schema names by version text, the unit texts, the
 * reading of the generator object and the gap coefficient. The last of these needs template
 * libraries loaded and therefore runs its checks without a library first.
 */
#include "DocumentTestSupport.h"

#include <document/UAFDataConvertors.h>
#include <document/UAFDeserializerContext.h>
#include <document/UAFDeserializerFactory_1_0_2.h>
#include <document/UAFDeserializerFactoryCreator.h>
#include <document/UAFDictionaryToGeneralInformationDeserializer.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactory_1_0_2.h>
#include <document/UAFSerializerFactoryCreator.h>
#include <document/UAFValidator.h>

#include <album/AlbumManager.h>
#include <librarydb/TemplatesManager.h>

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

/// The class of every writer a factory hands out, in the order of its operations (null where
/// it hands out none).
QList<const std::type_info *> writerClasses(const UAFSerializerFactory &factory)
{
    // The sources passed below are null and the context is left unset. That is enough here,
    // because the writers are only created and never asked for their output.
    UAFSerializerContext context;
    // Declared after the context, so the writers are destroyed before the context they were
    // created with.
    std::vector<UAFSerializerFactory::Writer> writers;
    // The order of these calls gives each operation its index in the result. A call added before
    // the generator's shifts kGeneratorOperation, and any added call changes the expected size of
    // 24.
    writers.push_back(factory.projectSerializer(context, nullptr));
    writers.push_back(factory.albumDataSerializer(context, nullptr));
    writers.push_back(factory.albumSpecificationSerializer(context, nullptr));
    writers.push_back(factory.appearanceSettingsSerializer(context, nullptr));
    writers.push_back(factory.flippedItemSettingsSerializer(context, nullptr));
    writers.push_back(factory.layoutFrameSerializer(context, nullptr));
    writers.push_back(factory.libraryFilterSerializer(context, nullptr));
    writers.push_back(factory.spreadElementSerializer(context, nullptr, nullptr));
    writers.push_back(factory.ghostSpreadElementSerializer(context, nullptr, nullptr));
    writers.push_back(factory.spreadImageSerializer(context, nullptr, nullptr));
    writers.push_back(factory.templateLayoutSerializer(context, nullptr));
    writers.push_back(factory.textElementSerializer(context, nullptr));
    writers.push_back(factory.exportCloudProofingSerializer(context, nullptr));
    writers.push_back(factory.exportDataSerializer(context, nullptr));
    writers.push_back(factory.exportLegacyProofingSerializer(context, nullptr));
    writers.push_back(factory.exportPrintProofingSerializer(context, nullptr));
    writers.push_back(factory.pointSerializer({}));
    writers.push_back(factory.rectSerializer({}));
    writers.push_back(factory.sizeSerializer({}));
    writers.push_back(factory.generatorSerializer(context, nullptr));
    writers.push_back(factory.categoriesSerializer(context, nullptr));
    writers.push_back(factory.imageResourceSerializer(context, nullptr));
    writers.push_back(factory.resourceSerializer(context, nullptr, nullptr));
    writers.push_back(factory.uiSettingsSerializer(context, nullptr));
    QList<const std::type_info *> classes;
    // typeid on the dereferenced pointer gives the class actually created, not the base class. The
    // type_info objects last as long as the program, so the pointers stay valid after the writers
    // are gone.
    for (const auto &writer : writers)
        classes.append(writer ? &typeid(*writer) : nullptr);
    return classes;
}

// Does for readers what writerClasses does for writers. The 16 operations have an order of their
// own, so an index here does not match one there.
QList<const std::type_info *> readerClasses(const UAFDeserializerFactory &factory)
{
    UAFDeserializerContext context;
    std::vector<std::unique_ptr<UAFDeserializer>> readers;
    readers.push_back(factory.projectDeserializer(context, nullptr, nullptr));
    readers.push_back(factory.albumManagerDeserializer(context, nullptr, nullptr));
    readers.push_back(factory.albumSpecificationDeserializer(context, nullptr));
    readers.push_back(factory.layoutFrameDeserializer(context, nullptr));
    readers.push_back(factory.spreadElementDeserializer(context, nullptr));
    readers.push_back(factory.templateLayoutDeserializer(context, nullptr));
    readers.push_back(factory.textFrameDeserializer(context, nullptr));
    readers.push_back(factory.timelineElementDeserializer(context, nullptr));
    readers.push_back(factory.exportOptionsDeserializer(context, nullptr));
    readers.push_back(factory.pointDeserializer(nullptr));
    readers.push_back(factory.rectDeserializer(nullptr));
    readers.push_back(factory.sizeDeserializer(nullptr));
    readers.push_back(factory.categoriesManagerDeserializer(context, nullptr, nullptr));
    readers.push_back(factory.imageManagerDeserializer(context, nullptr, nullptr));
    readers.push_back(factory.imageResourceDeserializer(context, nullptr));
    readers.push_back(factory.uiSettingsDeserializer(context, nullptr));
    QList<const std::type_info *> classes;
    for (const auto &reader : readers)
        classes.append(reader ? &typeid(*reader) : nullptr);
    return classes;
}

// Zero-based position of generatorSerializer among the calls in writerClasses: eighteen context
// and geometry calls and one more come before it, from projectSerializer at 0 to sizeSerializer at
// 18.
constexpr int kGeneratorOperation = 19;

} // namespace

// A writer class that differs between versions anywhere but at the generator fails here. A new
// version of another writer therefore needs its own exception in the loop.
TEST(UAFFrameworkTest, LaterWriterFactoriesChangeOnlyTheGenerator)
{
    const QList<const std::type_info *> base = writerClasses(UAFSerializerFactory_1_0_0());
    const QList<const std::type_info *> current = writerClasses(UAFSerializerFactory_1_0_2());
    const QList<const std::type_info *> middle = writerClasses(UAFSerializerFactory_1_0_1());
    ASSERT_EQ(base.size(), 24);
    for (int i = 0; i < base.size(); ++i) {
        SCOPED_TRACE(i);
        if (i == kGeneratorOperation) {
            // The three comparisons cover each pair, so no two versions may share a generator
            // class.
            EXPECT_NE(*current.at(i), *base.at(i));
            EXPECT_NE(*current.at(i), *middle.at(i));
            EXPECT_NE(*middle.at(i), *base.at(i));
        } else if (base.at(i)) {
            // The type_info objects are compared, not their addresses, since the language does not
            // promise a single address per type.
            EXPECT_EQ(*current.at(i), *base.at(i));
            EXPECT_EQ(*middle.at(i), *base.at(i));
        } else {
            EXPECT_EQ(current.at(i), nullptr);
        }
    }
}

// Compares the reader classes of 1.0.0 and 1.0.2. No position is exempt, as the readers have no
// generator operation; that object is read by UAFDictionaryToGeneralInformationDeserializer.
TEST(UAFFrameworkTest, ReaderFactoriesOfAllVersionsAgree)
{
    const QList<const std::type_info *> base = readerClasses(UAFDeserializerFactory_1_0_0());
    const QList<const std::type_info *> current = readerClasses(UAFDeserializerFactory_1_0_2());
    ASSERT_EQ(base.size(), 16);
    for (int i = 0; i < base.size(); ++i) {
        SCOPED_TRACE(i);
        if (base.at(i))
            EXPECT_EQ(*current.at(i), *base.at(i));
        else
            EXPECT_EQ(current.at(i), nullptr);
    }
}

// The version text must match exactly: a trailing blank, a leading zero or a dropped part makes it
// unknown. The writer creator, the reader creator and the schema lookup must accept the same set,
// or a version could be written but not read or validated.
TEST(UAFFrameworkTest, CreatorsKnowExactlyTheThreeVersions)
{
    struct Case
    {
        const char *version;
        bool known;
    };
    const Case cases[] = {
        {"1.0.0", true},   {"1.0.1", true},  {"1.0.2", true}, {"1.0", false},
        {"1.0.2 ", false}, {"1.0.3", false}, {"", false},     {"01.0.2", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QString version = QString::fromLatin1(c.version);
        const auto writers = UAFSerializerFactoryCreator::factoryByUAFVersion(version);
        const auto readers = UAFDeserializerFactoryCreator::factoryByUAFVersion(version);
        // An unknown version gives a null pointer from the creators and no value from the
        // validator, so callers have to test the result before using it.
        EXPECT_EQ(writers != nullptr, c.known);
        EXPECT_EQ(readers != nullptr, c.known);
        EXPECT_EQ(UAFValidator::jsonSchemeByVersionId(version).has_value(), c.known);
    }
    EXPECT_EQ(UAFValidator::jsonSchemeByVersionId(QStringLiteral("1.0.1")),
              QStringLiteral("uaf_schema_1.0.1.json"));
    const auto middle = UAFSerializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.1"));
    // The loop only shows that some factory is returned; this shows that 1.0.1 gets its own class
    // and not that of a neighbouring version.
    EXPECT_EQ(typeid(*middle), typeid(UAFSerializerFactory_1_0_1));
}

TEST(UAFFrameworkTest, UnitTextsConvertExactly)
{
    const std::pair<const char *, qint32> units[] = {{"in", 0}, {"cm", 1}, {"pt", 2}, {"px", 3}};
    for (const auto &[text, unit] : units) {
        SCOPED_TRACE(text);
        EXPECT_EQ(UAFDataConvertors::unitTypeEnumFromString(QString::fromLatin1(text)), unit);
        EXPECT_EQ(UAFDataConvertors::unitTypeStringFromEnum(unit), QString::fromLatin1(text));
    }
    // Unknown text gives -1 and not an empty optional. Case and blanks count, so "IN" and " in"
    // are unknown.
    for (const char *other : {"IN", "mm", "", " in"})
        EXPECT_EQ(UAFDataConvertors::unitTypeEnumFromString(QString::fromLatin1(other)), -1)
            << other;
    // The other direction reports failure by an empty optional. The -1 from an unknown text is
    // among the inputs, so it cannot turn into a unit text.
    for (qint32 other : {-1, 4, 100})
        EXPECT_FALSE(UAFDataConvertors::unitTypeStringFromEnum(other).has_value()) << other;
}

TEST(UAFFrameworkTest, GeneralInformationComesFromTheGeneratorObjectOnly)
{
    using nlohmann::json;
    const json complete = {{"generator",
                            {{"file_format_version", "1.0.1"},
                             {"application_version", "2.0.5"},
                             {"platform", "Mac OS X"}}}};
    const UAFDictionaryToGeneralInformationDeserializer reader(&complete);
    EXPECT_EQ(reader.uafVersion(), QStringLiteral("1.0.1"));
    EXPECT_EQ(reader.uafApplicationVersion(), QStringLiteral("2.0.5"));
    EXPECT_EQ(reader.uafPlatform(), QStringLiteral("Mac OS X"));

    // In turn: no generator, a generator that is an array, one that is text, a root that is an
    // array and a null root. None of them may throw or yield a value.
    for (const json &root : {json::object(), json{{"generator", json::array()}},
                             json{{"generator", "1.0.2"}}, json::array(), json()}) {
        SCOPED_TRACE(root.dump());
        const UAFDictionaryToGeneralInformationDeserializer empty(&root);
        EXPECT_FALSE(empty.uafVersion().has_value());
        EXPECT_FALSE(empty.uafApplicationVersion().has_value());
        EXPECT_FALSE(empty.uafPlatform().has_value());
    }
    EXPECT_FALSE(UAFDictionaryToGeneralInformationDeserializer(nullptr).uafVersion().has_value());

    // A version that is no text is there, but no version text.
    const json numeric = {{"generator", {{"file_format_version", 1.02}}}};
    const std::optional<QString> version =
        UAFDictionaryToGeneralInformationDeserializer(&numeric).uafVersion();
    // Stops the test if there is no value, because the next line dereferences it. A caller that
    // checks only has_value() would take the number 1.02 for a version, so the null string has to
    // be checked as well.
    ASSERT_TRUE(version.has_value());
    EXPECT_TRUE(version->isNull());
}

TEST(UAFFrameworkTest, GapCoefficientWithoutTheAlbumsLibraryIsOne)
{
    FVProjectDocument document;
    // No library of the project is loaded: the album has no usable coefficient.
    document.setArrayLibrariesNames({QStringLiteral("Not Installed")});
    // The manager reports 0.0 when it has no coefficient. The convertor replaces that with 1.0,
    // which leaves a distance unchanged when multiplied, and gives the same for a null manager.
    EXPECT_EQ(document.albumManager()->gapDistanceRescaleCoeficientForCurrentAlbum(), 0.0);
    EXPECT_EQ(UAFDataConvertors::gapDistanceRescaleCoefficient(document.albumManager()), 1.0);
    EXPECT_EQ(UAFDataConvertors::gapDistanceRescaleCoefficient(nullptr), 1.0);

    // Loading goes to the manager returned by globalManager(), not to the document, which only
    // names the library it uses. It comes after the checks above, which expect no library to be
    // found.
    TemplatesManager::globalManager()->loadLibraries(false);
    document.setArrayLibrariesNames({QStringLiteral("Square")});
    document.albumManager()->setSpecificationsOptions(
        {{QStringLiteral("output_size"), QStringLiteral("{24.250, 12.250}")},
         {QStringLiteral("dpi"), qint64(300)}});
    const double coefficient =
        document.albumManager()->gapDistanceRescaleCoeficientForCurrentAlbum();
    // With 0 here the convertor would return 1.0 and the comparison below would fail for the wrong
    // reason, so the test stops first.
    ASSERT_GT(coefficient, 0.0);
    // An exact comparison is right here, as a usable coefficient is to be passed on unchanged.
    EXPECT_EQ(UAFDataConvertors::gapDistanceRescaleCoefficient(document.albumManager()),
              coefficient);
}
