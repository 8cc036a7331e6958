/*
 * Serves the proofing page from a local HTTP server and prepares the web engine during static
 * initialisation. A request for a package's page leaves its id, query and language header in the
 * site object and is answered with the page text, into which the current frame text has been put.
 * From then on the page works in both directions: script calls from the program collect in
 * window.calls, and hook() navigates to the program's scheme. The port is known once the
 * constructor has run.
 */
#include "ProofingPageTestSupport.h"

#include <projectwindow/inspector/ClientProofingWebView.h>

#include <QCoreApplication>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QUrl>

namespace {

// The web engine reads its settings when it starts.
[[maybe_unused]] const bool s_proofingPageEngineReady = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    // Qt wants this attribute before the application object is constructed; a static initialiser
    // runs before main, so it comes early enough.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// The site's page: it records each call of its two script objects and calls the program by
// navigating to the program's scheme; a click on a spread's tile asks the program to select it.
const char kProofingTestPage[] = R"(<!doctype html><html><head><style>
body { font: 13px sans-serif; margin: 8px; background: #f4f6f8; }
.tile { display: inline-block; width: 60px; height: 40px; margin: 4px; background: #5b8bd0; color: white;
        text-align: center; line-height: 40px; cursor: pointer; }
.tile.selected { background: #e07b39; }
</style><script>
window.calls = [];
window.app = {views: {
  proofingWebView: {triggerFromApp: function (action, data) {
    calls.push([action, data]);
    if (action === 'report_local_spread_ids') showTiles(JSON.parse(data).spread_ids);
    if (action === 'select_spread') markTile(JSON.parse(data).spread_id);
  }},
  spreadPagination: {setNavigationState: function (state) { calls.push(['nav', JSON.stringify(state)]); }}}};
function hook(action, data) {
  location.href = 'com-veltrane-folvara://hook?action=' + encodeURIComponent(action) +
                  (data === undefined ? '' : '&data=' + encodeURIComponent(JSON.stringify(data)));
}
function showTiles(ids) {
  var box = document.getElementById('tiles');
  box.innerHTML = '';
  ids.forEach(function (id, i) {
    var tile = document.createElement('div');
    tile.className = 'tile';
    tile.id = 'tile-' + i;
    tile.dataset.spread = id;
    tile.textContent = 'Spread ' + (i + 1);
    tile.onclick = function () { hook('select_spread', {spread_id: id}); };
    box.appendChild(tile);
  });
}
function markTile(id) {
  document.querySelectorAll('.tile').forEach(function (t) { t.classList.toggle('selected', t.dataset.spread === id); });
}
</script></head><body><div>Client proofing</div><div id="tiles"></div>%FRAME%</body></html>)";

QByteArray proofingPageWith(const QByteArray &frame)
{
    // The constant is copied first, so each answer starts from an unfilled marker; an empty frame
    // just removes the marker.
    QByteArray page(kProofingTestPage);
    page.replace("%FRAME%", frame);
    return page;
}

} // namespace

namespace InspectorTest {

ProofingSite::ProofingSite()
{
    // The handler holds this, so the object must stay at its address while the server runs. The
    // frame text is read at each request, so a change shows at the next load.
    server.route("/albums/proofing_web_view/<arg>", [this](const QString &id, const QHttpServerRequest &request) {
        packageIds.append(QUrl::fromPercentEncoding(id.toUtf8()));
        queries.append(request.query());
        language = request.value("http_qz_local");
        return QHttpServerResponse("text/html", proofingPageWith(frame));
    });
    server.route("/frame", [] {
        // The script runs while the page is parsed, so the selection is asked for without any
        // click.
        return QHttpServerResponse(
            "text/html", proofingPageWith("<script>hook('select_spread', {spread_id: 'from-frame'});</script>"));
    });
    // With no port given the system picks a free one, and listen returns it, or 0 when it fails.
    port = server.listen(QHostAddress::LocalHost);
}

QString ProofingSite::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace InspectorTest
