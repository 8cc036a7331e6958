#pragma once

/// The project file's format versions; the last is the one written.
inline constexpr char UAF_VERSION_1_0_0[] = "1.0.0";
inline constexpr char UAF_VERSION_1_0_1[] = "1.0.1";
inline constexpr char UAF_VERSION_1_0_2[] = "1.0.2";
inline constexpr const char *UAF_CURRENT_VERSION = UAF_VERSION_1_0_2;

/// The generator node's "platform" and "application_name" as every file has them.
inline constexpr char UAFPlatformValue[] = "Mac OS X";
inline constexpr char UAFApplicationName[] = "Folvara";
