// Makes a built-in password blocks source: the four-word de-obfuscation key and one scrambled
// block per password role. Only scrambled bytes are ever written; the passwords themselves are
// never printed or stored.
//
//   obfuscate-password generate [--output FILE]
//       draws a fresh key and fresh passwords (letters and digits, each role's length) from
//       the secure random source.
//   obfuscate-password encode [--output FILE] < passwords
//       scrambles given passwords: seven lines on standard input, in the order project,
//       schema, library, catalogue, usage, log, stylesheet (for a branded build that must read
//       files made with passwords of its own).
//   obfuscate-password signing [--output FILE] < values
//       makes the cloud-proofing signing blocks source: five lines on standard input, the
//       request prefix and suffix words, the reply prefix and suffix words and the 64-character
//       request salt, all shared with the service (a build names the file in
//       FOLVARA_PROOFING_SIGNING_BLOCKS_SOURCE). It carries a key of its own.

#include <platform/Crypto.h>
#include <platform/FVError.h>

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Role
{
    const char *name; // the identifier of its block in the generated source
    int length;       // characters; 0 for any non-empty text
};

/// One generated source: its header, namespace and blocks.
struct BlocksSource
{
    const char *header;
    const char *nameSpace;
    const Role *roles;
    size_t roleCount;
};

// The order of PasswordRole.
constexpr std::array<Role, 7> roles = {{
    {"project", 64},
    {"schema", 64},
    {"library", 16},
    {"catalogue", 26},
    {"usage", 64},
    {"log", 64},
    {"stylesheet", 64},
}};

// The order of the signing blocks source.
constexpr std::array<Role, 5> signingRoles = {{
    {"requestPrefix", 0},
    {"requestSuffix", 0},
    {"replyPrefix", 0},
    {"replySuffix", 0},
    {"requestSalt", 64},
}};

constexpr BlocksSource passwordSource = {"foundation/BuiltInPasswordBlocks_p.h",
                                         "BuiltInPasswordBlocks", roles.data(), roles.size()};
constexpr BlocksSource signingSource = {"cloud/CloudProofingSigningBlocks_p.h",
                                        "CloudProofingSigningBlocks", signingRoles.data(),
                                        signingRoles.size()};

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int alphabetSize = sizeof alphabet - 1;

bool randomByte(unsigned char &out)
{
    FVError error;
    if (Crypto::randomBytes(&out, 1, &error))
        return true;
    std::fprintf(stderr, "obfuscate-password: %s\n", qPrintable(error.message));
    return false;
}

/// A password of `length` characters drawn uniformly from the alphabet (rejection sampling,
/// so no character is favoured).
bool randomPassword(int length, QByteArray &password)
{
    password.clear();
    while (password.size() < length) {
        unsigned char byte = 0;
        if (!randomByte(byte))
            return false;
        if (byte >= 256 - 256 % alphabetSize)
            continue;
        password.append(alphabet[byte % alphabetSize]);
    }
    return true;
}

/// Four words whose low bytes are non-zero and distinct, so that every byte changes and the
/// four positions of a block do not share a mask.
bool randomKey(std::array<quint32, 4> &key)
{
    for (int i = 0; i < 4; ++i) {
        FVError error;
        quint32 word = 0;
        do {
            if (!Crypto::randomBytes(&word, sizeof word, &error)) {
                std::fprintf(stderr, "obfuscate-password: %s\n", qPrintable(error.message));
                return false;
            }
            bool clash = (word & 0xffu) == 0;
            for (int j = 0; j < i; ++j)
                clash = clash || (key[j] & 0xffu) == (word & 0xffu);
            if (!clash)
                break;
        } while (true);
        key[i] = word;
    }
    return true;
}

QByteArray scramble(const QByteArray &password, const std::array<quint32, 4> &key)
{
    QByteArray block(password.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < password.size(); ++i)
        block[i] = char(quint8(password.at(i)) ^ quint8(key[i % 4] & 0xffu));
    return block;
}

qsizetype characterCount(const QByteArray &utf8)
{
    return QString::fromUtf8(utf8).size();
}

QByteArray source(const BlocksSource &kind, const std::array<quint32, 4> &key,
                  const std::vector<QByteArray> &blocks)
{
    QByteArray text;
    text += "// Generated once by tools/obfuscate-password: scrambled blocks only.\n";
    text += "#include <" + QByteArray(kind.header) + ">\n\n";
    text += "namespace " + QByteArray(kind.nameSpace) + " {\n\nnamespace {\n\n";
    for (size_t r = 0; r < kind.roleCount; ++r) {
        text += "const unsigned char " + QByteArray(kind.roles[r].name) + "Block[] = {";
        for (qsizetype i = 0; i < blocks[r].size(); ++i) {
            text += i % 12 == 0 ? "\n    " : " ";
            text +=
                "0x" + QByteArray::number(quint8(blocks[r].at(i)), 16).rightJustified(2, '0') + ",";
        }
        text += "\n};\n\n";
    }
    text += "} // namespace\n\nconst quint32 key[4] = {";
    for (int i = 0; i < 4; ++i) {
        text += (i == 0 ? "" : ", ") + QByteArray("0x")
                + QByteArray::number(key[size_t(i)], 16).rightJustified(8, '0') + "u";
    }
    text += "};\n\nconst Block blocks[BlockCount] = {\n";
    for (size_t r = 0; r < kind.roleCount; ++r) {
        const QByteArray name = QByteArray(kind.roles[r].name) + "Block";
        text += "    {" + name + ", sizeof " + name + "},\n";
    }
    text += "};\n\n} // namespace " + QByteArray(kind.nameSpace) + "\n";
    return text;
}

bool write(const QString &path, const QByteArray &text)
{
    if (path.isEmpty())
        return std::fwrite(text.constData(), 1, size_t(text.size()), stdout) == size_t(text.size());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "obfuscate-password: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: obfuscate-password generate|encode|signing [--output FILE]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    const std::string mode = argv[1];
    QString output;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--output" && i + 1 < argc)
            output = QString::fromLocal8Bit(argv[++i]);
        else
            return usage();
    }
    if (mode != "generate" && mode != "encode" && mode != "signing")
        return usage();
    const BlocksSource &kind = mode == "signing" ? signingSource : passwordSource;

    std::vector<QByteArray> passwords(kind.roleCount);
    if (mode == "generate") {
        for (size_t r = 0; r < roles.size(); ++r) {
            bool unique = false;
            while (!unique) {
                if (!randomPassword(roles[r].length, passwords[r]))
                    return 1;
                unique = true;
                for (size_t other = 0; other < r; ++other)
                    unique = unique && passwords[other] != passwords[r];
            }
        }
    } else {
        std::string line;
        for (size_t r = 0; r < kind.roleCount; ++r) {
            const Role &role = kind.roles[r];
            if (!std::getline(std::cin, line)) {
                std::fprintf(stderr, "obfuscate-password: expected %zu values, got %zu\n",
                             kind.roleCount, r);
                return 1;
            }
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            passwords[r] = QByteArray::fromStdString(line);
            Crypto::cleanse(line.data(), qsizetype(line.size()));
            const qsizetype count = characterCount(passwords[r]);
            if (role.length == 0 && count == 0) {
                std::fprintf(stderr, "obfuscate-password: %s must not be empty\n", role.name);
                return 1;
            }
            if (role.length != 0 && count != role.length) {
                std::fprintf(stderr, "obfuscate-password: %s must have %d characters\n",
                             role.name, role.length);
                return 1;
            }
        }
    }

    std::array<quint32, 4> key{};
    if (!randomKey(key))
        return 1;
    std::vector<QByteArray> blocks;
    for (QByteArray &password : passwords) {
        blocks.push_back(scramble(password, key));
        Crypto::cleanse(password);
    }
    return write(output, source(kind, key, blocks)) ? 0 : 1;
}
