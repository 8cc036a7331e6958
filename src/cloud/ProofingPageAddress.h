#pragma once
#include <QString>
#include <QUrl>

#include <optional>

/// Addresses that the cloud-proofing service stored for a project (its preview and management
/// pages). They come from the network, so the desktop opens only web pages: https addresses
/// with a host, and plain http ones only while a test allows them.
namespace ProofingPageAddress {

/// The address when it may be opened, none otherwise.
std::optional<QUrl> openableAddress(const QString &text);
/// Opens the address in the web browser when it may be opened; false (logged) otherwise.
bool open(const QString &text);
/// The address when it is a page of the cloud-proofing site itself (its host, over https;
/// plain http only to this computer, as in tests).
std::optional<QUrl> proofingSiteAddress(const QString &text);
/// Opens a page of the cloud-proofing site in the web browser; false (logged) for any other.
bool openProofingSitePage(const QString &text);
/// Tests talk to a local server over plain http.
void setAllowsPlainHttp(bool allows);
bool allowsPlainHttp();

} // namespace ProofingPageAddress
