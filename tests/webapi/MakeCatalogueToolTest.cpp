#include "CatalogueFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <functional>

#ifndef FOLVARA_MAKE_CATALOGUE
#error "FOLVARA_MAKE_CATALOGUE names the catalogue tool"
#endif

namespace {

using json = nlohmann::ordered_json;

struct ToolRun
{
    int exitCode = -1;
    QString errors;
};

ToolRun runTool(const QString &source, const QString &output)
{
    QProcess process;
    process.start(QStringLiteral(FOLVARA_MAKE_CATALOGUE), {source, output});
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardError())};
}

/// One company with one scheme and two album types: the second takes the defaults.
json smallSource()
{
    return json::parse(R"({
        "file_naming_schemes": [
            {"name": "plain", "contents": {"spreads": {"file_name_format": "<spreadNumber>", "path": ""}}}
        ],
        "album_companies": [{
            "id": 7, "name": "Test Co", "code": "TC",
            "album_type_defaults": {"unit_primary": "cm", "output_dpi": 300, "style": "book",
                                    "first_spread_type": "page", "full_bleed_supported": true},
            "album_types": [
                {"id": 70, "name": "Album", "orientation": "s", "size_width": 30, "size_height": 30,
                 "style": null, "file_naming_scheme": "plain", "min_pages_count": "N/A"},
                {"id": 71, "name": "Album", "orientation": "h", "size_width": 30, "size_height": 20,
                 "unit_primary": "in"}
            ]
        }]
    })");
}

QString write(const QTemporaryDir &folder, const json &source)
{
    const QString path = folder.filePath(QStringLiteral("source.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(QByteArray::fromStdString(source.dump(2)));
    return path;
}

} // namespace

TEST(MakeCatalogueToolTest, WritesTheRowsWithDefaultsAndNulls)
{
    QTemporaryDir folder;
    const QString output = folder.filePath(QStringLiteral("out/print_album_properties.db"));
    const ToolRun run = runTool(write(folder, smallSource()), output);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    const CatalogueFiles::Connection db = CatalogueFiles::openCatalogue(output);
    ASSERT_TRUE(db);
    EXPECT_EQ(CatalogueFiles::rows(db.get(), "select id, name, code, profile from album_companies"),
              (QList<QVariantList>{{7, "Test Co", "TC", QVariant()}}));
    EXPECT_EQ(CatalogueFiles::rows(
                  db.get(), "select id, album_company_id, unit_primary, style, first_spread_type, "
                            "full_bleed_supported, size_width, file_naming_scheme, "
                            "min_pages_count, user_dv_hint from album_types order by id"),
              (QList<QVariantList>{
                  {70, 7, "cm", QVariant(), "page", 1, 30.0, "plain", "N/A", QVariant()},
                  {71, 7, "in", "book", "page", 1, 30.0, QVariant(), QVariant(), QVariant()}}));
    const QList<QVariantList> scheme =
        CatalogueFiles::rows(db.get(), "select contents from file_naming_schemes");
    ASSERT_EQ(scheme.size(), 1);
    EXPECT_EQ(json::parse(scheme.at(0).value(0).toString().toStdString()),
              smallSource()["file_naming_schemes"][0]["contents"]);
}

TEST(MakeCatalogueToolTest, RefusesFaultySources)
{
    struct Case
    {
        const char *name;
        std::function<void(json &)> change;
        const char *message;
    };
    const Case cases[] = {
        {"unknown column", [](json &s) { s["album_companies"][0]["album_types"][0]["colour"] = 1; },
         "no column \"colour\""},
        {"wrong type",
         [](json &s) { s["album_companies"][0]["album_types"][0]["size_width"] = "30"; },
         "\"size_width\" has a value of the wrong type"},
        {"missing size",
         [](json &s) { s["album_companies"][0]["album_types"][1].erase("size_height"); },
         "\"size_height\" is required"},
        {"album type id twice",
         [](json &s) { s["album_companies"][0]["album_types"][1]["id"] = 70; }, "id used twice"},
        {"unknown scheme",
         [](json &s) { s["album_companies"][0]["album_types"][1]["file_naming_scheme"] = "fancy"; },
         "no naming scheme \"fancy\""},
        {"unknown orientation",
         [](json &s) { s["album_companies"][0]["album_types"][0]["orientation"] = "square"; },
         "\"orientation\" must be one of"},
        {"unknown unit",
         [](json &s) { s["album_companies"][0]["album_type_defaults"]["unit_primary"] = "mm"; },
         "\"unit_primary\" must be one of"},
        {"unknown spread type",
         [](json &s) { s["album_companies"][0]["album_types"][0]["last_spread_type"] = "single"; },
         "\"last_spread_type\" must be one of"},
        {"no companies", [](json &s) { s["album_companies"] = json::array(); }, "no company"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        json source = smallSource();
        c.change(source);
        const QString output = folder.filePath(QStringLiteral("print_album_properties.db"));
        const ToolRun run = runTool(write(folder, source), output);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.message))) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(output));
    }
}
