/*
 * Puts image records and the category and image lists through their serializers and deserializers,
 * checking what the node keeps, what is derived on reading and what is repaired. Single images go
 * through the fixture's write and read, while the two managers are filled in place by
 * deserializers that return the manager they were given. The reading context also gathers the
 * repairs and the mapping from stored to kept image identifiers. Images therefore have to be read
 * before anything that looks up an identifier.
 */
#include "DocumentTestSupport.h"

#include <document/UAFCategoriesToDictionarySerializer_1_0_0.h>
#include <document/UAFDeserializerContext.h>
#include <document/UAFDeserializerFactoryCreator.h>
#include <document/UAFDictionaryToCategoriesManagerDeserializer_1_0_0.h>
#include <document/UAFDictionaryToImageManagerDeserializer_1_0_0.h>
#include <document/UAFDictionaryToImageResourceDeserializer_1_0_0.h>
#include <document/UAFImageResourceToDictionarySerializer_1_0_0.h>
#include <document/UAFResourceToDictionarySerializer_1_0_0.h>
#include <document/UAFSerializerContext.h>
#include <document/UAFSerializerFactoryCreator.h>

#include <images/CategoriesManager.h>
#include <images/ImagesManager.h>
#include <platform/KeyedArchive.h>

#include <gtest/gtest.h>

using nlohmann::json;

// Named: the tests below derive from its fixture (see cmake/FolvaraTarget.cmake).
namespace UAFResourcesNodeTestLocal {

class UAFResourcesNodeTest : public ::testing::Test
{
protected:
    // Both contexts get the factory of the same format version before a test body runs, so that
    // the reading side matches what the writing side produces.
    UAFResourcesNodeTest()
    {
        writing.setFactory(
            UAFSerializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
        reading.setFactory(
            UAFDeserializerFactoryCreator::factoryByUAFVersion(QStringLiteral("1.0.2")));
    }

    // Dereferences the serializer's optional result, so the image has to be one that yields a
    // node.
    json write(ImageResource &image)
    {
        return *UAFImageResourceToDictionarySerializer_1_0_0(writing, &image).serializedObject();
    }
    // The result is empty for JSON null, so a test that may get none has to check before using it.
    ImageResourcePtr read(const json &node)
    {
        return UAFDictionaryToImageResourceDeserializer_1_0_0(reading, &node).deserializedObject();
    }
    ImageResourcePtr roundTrip(ImageResource &image) { return read(write(image)); }

    // gtest builds a new fixture for each test, so repairs and identifier mappings start out
    // empty; the exact repair count in the last test depends on that.
    UAFSerializerContext writing;
    UAFDeserializerContext reading;
};

} // namespace UAFResourcesNodeTestLocal

using namespace UAFResourcesNodeTestLocal;

TEST_F(UAFResourcesNodeTest, ImageKeepsWhatTheFileStores)
{
    ImageResourcePtr image = DocumentTest::makeImage(
        QStringLiteral("aa11"), QStringLiteral("/Photos/Wedding/IMG_0001.JPG"), QSizeF(4000, 3000));
    image->setCategoryName(QStringLiteral("Ceremony"));
    // The node stores the opposite sense: true here is written as color_profile false.
    image->setWithoutColorProfile(true);
    image->setFaceFrames(
        {QStringLiteral("{{10.1, 20}, {30, 40}}"), QStringLiteral("{{1, 2}, {3, 4}}")});
    const json node = write(*image);
    EXPECT_EQ(node.at("uuid"), "aa11");
    EXPECT_EQ(node.at("color_profile"), false);
    EXPECT_EQ(node.at("original_size"), (json{{"width", 4000.0}, {"height", 3000.0}}));
    // EXIF travels as JSON text inside a string. Parsing it first keeps the check independent of
    // key order and spacing.
    EXPECT_EQ(json::parse(node.at("exif_info").get<std::string>()),
              (json{{"Model", "Camera X"}, {"ISO", 400}}));
    ASSERT_EQ(node.at("face_frames").size(), 2u);

    const ImageResourcePtr back = read(node);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->uuid(), QStringLiteral("aa11"));
    EXPECT_EQ(back->pathToOriginalFile(), QStringLiteral("/Photos/Wedding/IMG_0001.JPG"));
    // Name and extension are split from the last component of the path, with the case kept:
    // IMG_0001.JPG gives "IMG_0001" and "JPG".
    EXPECT_EQ(back->name(), QStringLiteral("IMG_0001"));
    EXPECT_EQ(back->originalExtension(), QStringLiteral("JPG"));
    EXPECT_EQ(back->categoryName(), QStringLiteral("Ceremony"));
    EXPECT_TRUE(back->withoutColorProfile());
    ASSERT_EQ(back->faceFrames().size(), 2);
    // 10.1 is narrowed to a float, which can change its text, so this frame is compared as a rect.
    // The second frame has whole numbers and keeps its text.
    EXPECT_EQ(GeometryText::rectFromString(back->faceFrames().at(0)),
              QRectF(double(10.1f), 20, 30, 40));
    EXPECT_EQ(back->faceFrames().at(1), QStringLiteral("{{1, 2}, {3, 4}}"));
    EXPECT_EQ(back->dictEXIF(), image->dictEXIF());
    EXPECT_TRUE(back->isLandscape());
    EXPECT_FALSE(back->isSquare());
}

TEST_F(UAFResourcesNodeTest, ShapeComesFromThePixelSize)
{
    struct Case
    {
        QSizeF size;
        bool landscape;
        bool square;
    };
    // Landscape means wider than high: 4000 x 3000 is, 3000 x 4000 is not. Equal sides give a
    // square, which is not landscape when the test sets no orientation.
    for (const Case &c : {Case{{4000, 3000}, true, false}, Case{{3000, 3000}, false, true},
                          Case{{3000, 4000}, false, false}}) {
        SCOPED_TRACE(c.size.width());
        ImageResourcePtr image =
            DocumentTest::makeImage(QStringLiteral("u"), QStringLiteral("/a.jpg"), c.size);
        const ImageResourcePtr back = roundTrip(*image);
        EXPECT_EQ(back->isLandscape(), c.landscape);
        EXPECT_EQ(back->isSquare(), c.square);
    }
}

// A square image is landscape as it was imported; its node says so, since the pixel size
// cannot. A node without the key (an earlier file) takes the shape from the size.
TEST_F(UAFResourcesNodeTest, ASquareImageKeepsItsOrientation)
{
    for (const bool landscape : {true, false}) {
        SCOPED_TRACE(landscape);
        ImageResourcePtr image =
            DocumentTest::makeImage(QStringLiteral("u"), QStringLiteral("/a.jpg"), {3000, 3000});
        image->setIsLandscape(landscape);
        image->setIsSquare(true);
        const json node = write(*image);
        // The fallback is the opposite of the expected value, so a node without the key fails the
        // check in both rounds.
        EXPECT_EQ(node.value("is_landscape", !landscape), landscape);
        const ImageResourcePtr back = read(node);
        EXPECT_EQ(back->isLandscape(), landscape);
        EXPECT_TRUE(back->isSquare());
    }
    ImageResourcePtr wide =
        DocumentTest::makeImage(QStringLiteral("w"), QStringLiteral("/w.jpg"), {4000, 3000});
    wide->setIsLandscape(true);
    EXPECT_FALSE(write(*wide).contains("is_landscape")) << "the size tells it";
    // Erasing the key gives the node an earlier file would have. The width 3000 is not greater
    // than the height 3000, so the image reads as not landscape.
    json earlier = write(*DocumentTest::makeImage(QStringLiteral("s"), QStringLiteral("/s.jpg"),
                                                   {3000, 3000}));
    earlier.erase("is_landscape");
    EXPECT_FALSE(read(earlier)->isLandscape());
}

TEST_F(UAFResourcesNodeTest, NameAndExtensionComeFromTheLastComponent)
{
    struct Case
    {
        const char *path;
        const char *name;
        const char *extension;
    };
    // The last dot of the last component splits name from extension: "holiday.2019.tiff" gives
    // "holiday.2019" and "tiff". A dot in a folder name does not count, and a leading dot belongs
    // to the name, so ".hidden" has no extension.
    const Case cases[] = {
        {"/Photos/IMG_0001.JPG", "IMG_0001", "JPG"},
        {"/Photos/README", "README", ""},
        {"/Photos/holiday.2019.tiff", "holiday.2019", "tiff"},
        {"/Photo.s/.hidden", ".hidden", ""},
        {"IMG_7.png", "IMG_7", "png"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        ImageResourcePtr image =
            DocumentTest::makeImage(QStringLiteral("u"), QString::fromLatin1(c.path), {1, 1});
        const ImageResourcePtr back = roundTrip(*image);
        EXPECT_EQ(back->name(), QString::fromLatin1(c.name));
        EXPECT_EQ(back->originalExtension(), QString::fromLatin1(c.extension));
    }
}

TEST_F(UAFResourcesNodeTest, AbsentValuesAreLeftOutAndComeBackAbsent)
{
    // Built directly, without the helper, whose images come with EXIF values.
    auto image = std::make_shared<ImageResource>();
    image->setUuid(QStringLiteral("bb22"));
    image->setPathToOriginalFile(QStringLiteral("/p/x.jpg"));
    image->setDictEXIF(std::nullopt);
    const json node = write(*image);
    EXPECT_FALSE(node.contains("category_name"));
    // Absent EXIF is written as an empty text, while an absent category leaves its key out
    // altogether. Both must read back as absent.
    EXPECT_EQ(node.at("exif_info"), "");
    EXPECT_EQ(node.at("color_profile"), true);
    EXPECT_EQ(node.at("face_frames"), json::array());

    const ImageResourcePtr back = read(node);
    EXPECT_TRUE(back->categoryName().isEmpty());
    EXPECT_FALSE(back->hasLoadedEXIF());
    EXPECT_FALSE(back->withoutColorProfile());
    EXPECT_TRUE(back->faceFrames().isEmpty());

    // Nulls, a broken EXIF text and a missing profile key read like absent values.
    const json odd = {{"uuid", "cc"},
                      {"exif_info", "{not json"},
                      {"face_frames", nullptr},
                      {"original_size", nullptr}};
    const ImageResourcePtr oddBack = read(odd);
    EXPECT_FALSE(oddBack->hasLoadedEXIF());
    // As the flag is the inverse of color_profile, a missing key has to count as true; taking it
    // for false would mark the image as having no profile.
    EXPECT_FALSE(oddBack->withoutColorProfile());
    EXPECT_EQ(oddBack->originalImageSize(), QSizeF(0, 0));
    // JSON null and a null pointer both give no image, unlike an object that merely lacks keys.
    EXPECT_EQ(read(json()), nullptr);
    EXPECT_EQ(UAFDictionaryToImageResourceDeserializer_1_0_0(reading, nullptr).deserializedObject(),
              nullptr);
}

TEST_F(UAFResourcesNodeTest, CategoriesLeaveOutTheAllImagesEntryAndReadItBack)
{
    // A new manager already holds the entry for all images, and leaving it out gives an empty
    // array.
    CategoriesManager categories;
    EXPECT_EQ(*UAFCategoriesToDictionarySerializer_1_0_0(writing, &categories).serializedObject(),
              json::array());
    categories.addCategoryWithName(QStringLiteral("Party"));
    categories.addCategoryWithName(QStringLiteral("Ceremony"));
    // The names come out sorted, although "Party" was added first.
    EXPECT_EQ(*UAFCategoriesToDictionarySerializer_1_0_0(writing, &categories).serializedObject(),
              (json{"Ceremony", "Party"}));

    CategoriesManager read;
    // The empty name and the second "Party" are dropped on reading, and the rest are sorted behind
    // the entry for all images, which the file does not hold.
    const json resources = {{"categories", {"Party", "", "Ceremony", "Party"}}};
    EXPECT_EQ(UAFDictionaryToCategoriesManagerDeserializer_1_0_0(reading, &read, &resources)
                  .deserializedObject(),
              &read);
    EXPECT_EQ(read.arrayCategories(),
              (QStringList{CategoriesManager::allCategoryText(), QStringLiteral("Ceremony"),
                           QStringLiteral("Party")}));

    // Without "categories" the manager keeps what it held.
    const json none = json::object();
    // An object without the key still counts as resources and changes nothing, whereas the null
    // pointer below gives a null result.
    UAFDictionaryToCategoriesManagerDeserializer_1_0_0(reading, &read, &none).deserializedObject();
    EXPECT_EQ(read.arrayCategories().size(), 3);
    EXPECT_EQ(UAFDictionaryToCategoriesManagerDeserializer_1_0_0(reading, &read, nullptr)
                  .deserializedObject(),
              nullptr);
}

TEST_F(UAFResourcesNodeTest, ImagesComeBackInTheFilesOrder)
{
    ImagesManager images;
    CategoriesManager categories;
    // The identifiers are deliberately not in alphabetical order, so a reader or writer that
    // sorted them would be noticed.
    for (const char *uuid : {"c3", "a1", "b2"}) {
        images.addImportedImage(DocumentTest::makeImage(
            QString::fromLatin1(uuid), QStringLiteral("/p/%1.jpg").arg(uuid), {10, 20}));
    }
    json resources =
        *UAFResourceToDictionarySerializer_1_0_0(writing, &categories, &images).serializedObject();
    ASSERT_EQ(resources.at("images").size(), 3u);
    EXPECT_EQ(resources.at("categories"), json::array());
    // Turns c3, a1, b2 into b2, a1, c3, so the order read back can come from the node alone and
    // not from the order of import.
    std::swap(resources["images"][0], resources["images"][2]);
    // A node without an identifier is kept under a new one; of records repeating an
    // identifier (in any case) only the first is kept. Both are noted as repairs.
    resources["images"].push_back(json{{"original_file_path", "/p/lost.jpg"}});
    // Repeats b2 exactly; the next record repeats a1 as "A1" with another path. With the one
    // lacking an identifier, the list now has six records.
    resources["images"].push_back(resources["images"][0]);
    json shouting = resources["images"][1];
    shouting["uuid"] = "A1";
    shouting["original_file_path"] = "/p/other.jpg";
    resources["images"].push_back(shouting);

    ImagesManager read;
    // An image held beforehand must be gone afterwards, since reading replaces the contents of the
    // manager.
    read.addImportedImage(
        DocumentTest::makeImage(QStringLiteral("old"), QStringLiteral("/o.jpg"), {1, 1}));
    EXPECT_EQ(UAFDictionaryToImageManagerDeserializer_1_0_0(reading, &read, &resources)
                  .deserializedObject(),
              &read);
    // Six records less two repeats leave four, and "old" is not among them. Asserted because the
    // fourth is indexed below.
    ASSERT_EQ(read.arrayUUIDs().size(), 4);
    EXPECT_EQ(read.arrayUUIDs().mid(0, 3),
              (QStringList{QStringLiteral("b2"), QStringLiteral("a1"), QStringLiteral("c3")}));
    const QString given = read.arrayUUIDs().at(3);
    // The new identifier cannot be known in advance, so its length is checked and the path shows
    // that it belongs to the right record.
    EXPECT_EQ(given.size(), 32);
    EXPECT_EQ(read.imageResourceWithUUID(given)->pathToOriginalFile(),
              QStringLiteral("/p/lost.jpg"));
    EXPECT_EQ(read.dictImageResources().size(), 4);
    // The first record wins: the path is that of a1, not the /p/other.jpg of "A1".
    EXPECT_EQ(read.imageResourceWithUUID(QStringLiteral("a1"))->pathToOriginalFile(),
              QStringLiteral("/p/a1.jpg"));
    // One repair for the identifier given and one for each of the two repeats dropped.
    EXPECT_EQ(reading.repairs().size(), 3);
    // Placements read afterwards follow: the empty identifier to the new one, "A1" to "a1".
    EXPECT_EQ(reading.imageIdentifier(QString()), given);
    EXPECT_EQ(reading.imageIdentifier(QStringLiteral("A1")), QStringLiteral("a1"));
    EXPECT_EQ(reading.imageIdentifier(QStringLiteral("c3")), QStringLiteral("c3"));

    // A missing image list empties the manager, in contrast to a missing category list, which
    // leaves its manager as it was.
    const json noImages = {{"categories", json::array()}};
    UAFDictionaryToImageManagerDeserializer_1_0_0(reading, &read, &noImages).deserializedObject();
    EXPECT_TRUE(read.arrayUUIDs().isEmpty());
    EXPECT_TRUE(read.dictImageResources().isEmpty());

    // Without a categories manager there is no node at all, not one holding just the images.
    EXPECT_FALSE(UAFResourceToDictionarySerializer_1_0_0(writing, nullptr, &images)
                     .serializedObject()
                     .has_value());
}
