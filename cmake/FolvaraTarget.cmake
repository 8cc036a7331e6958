# Shared settings of every target of the project.
function(folvara_setup_target target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -ffp-contract=off)
    # glib (through libvips) defines `signals`; Qt keywords stay off everywhere.
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
    target_precompile_headers(${target} PRIVATE
        <QByteArray> <QString> <QStringList> <QList> <QHash> <QVariant> <QVariantMap>
        <QObject> <QRectF> <QPointF> <QSizeF> <QDir> <QFile> <QFileInfo>
        <functional> <memory> <optional> <vector>)
endfunction()

function(folvara_add_library target)
    add_library(${target} STATIC ${ARGN})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    folvara_setup_target(${target})
endfunction()

# One test executable per layer, discovered by ctest.
function(folvara_add_tests target)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${ARG_SOURCES})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} folvara_testsupport GTest::gtest GTest::gmock)
    folvara_setup_target(${target})
    gtest_discover_tests(${target}
        DISCOVERY_TIMEOUT 60
        # One variable only: the discovered tests' property list would split a second one off.
        # The test main sets QT_QPA_PLATFORM=offscreen itself.
        PROPERTIES ENVIRONMENT "FOLVARA_RESOURCES=${FOLVARA_RESOURCE_DIR}"
                   TIMEOUT 300)
endfunction()
