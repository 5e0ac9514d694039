#include "platform/Files.h"

#include "platform/Services.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <cstdio>
#include <dirent.h>
#include <optional>
#include <cstring>
#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

namespace platform {

QString applicationSupportFolder()
{
    QString p = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (p.isEmpty())
        p = QDir::homePath() + QStringLiteral("/.local/share");
    QDir().mkpath(p);
    return p;
}

QString temporaryFolder()
{
    // Under the user's own cache folder: private to the user, so nobody else
    // can plant a file or a link where the application writes.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.cache");
    const QString p = base + QStringLiteral("/Hourvane/Temporary");
    QDir().mkpath(p);
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                 QFileDevice::ExeOwner);
    return p;
}

QString desktopFolder()
{
    const QString p = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return p.isEmpty() ? QDir::homePath() : p;
}

QString homeFolder() { return QDir::homePath(); }

QString child(const QString& folder, const QString& name)
{
    if (folder.endsWith(u'/'))
        return folder + name;
    return folder + u'/' + name;
}

namespace {

// hiddenName's form: kHiddenStart, the kind (a lowercase word), "-" and a
// tag of kHiddenTag lowercase hex digits.
const QString kHiddenStart = QStringLiteral(".hourvane-");
constexpr int kHiddenTag = 12;

QString hiddenPrefix(const QString& kind) { return kHiddenStart + kind + u'-'; }

} // namespace

QString hiddenName(const QString& folder, const QString& kind)
{
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(kHiddenTag);
    return child(folder, hiddenPrefix(kind) + tag);
}

bool isHiddenName(const QString& name, const QString& kind)
{
    // Exactly the form hiddenName gives: a name of the user's own that
    // merely begins like one (".hourvane-copy-draft.txt") is not ours.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(kHiddenStart) + QStringLiteral("([a-z]+)-[0-9a-f]{%1}").arg(kHiddenTag)));
    const QRegularExpressionMatch match = form.match(name);
    return match.hasMatch() && (kind.isEmpty() || match.capturedView(1) == kind);
}

bool isConflictCopyName(const QString& name, const QString& of)
{
    if (of.isEmpty() || name.size() <= of.size() || !name.startsWith(of))
        return false;
    static const QRegularExpression forms(QRegularExpression::anchoredPattern(QStringLiteral(
        "(?: \\(.+['\u2019]s conflicted copy \\d{4}-\\d{2}-\\d{2}(?: \\(\\d+\\))?\\)(?: \\(\\d+\\))?" // Dropbox
        "| \\(conflicted copy (?:.+ )?\\d{4}-\\d{2}-\\d{2}(?: \\d{6})?\\)"  // Nextcloud, ownCloud
        "|_conflict-\\d{8}-\\d{6}"                                               // ownCloud before
        "|\\.sync-conflict-\\d{8}-\\d{6}(?:-[A-Z0-9]{7})?"                        // Syncthing
        "|-(?=[A-Za-z0-9-]*[A-Za-z])[A-Za-z0-9][A-Za-z0-9-]{0,62}"                // OneDrive: the computer
        "| \\(\\d{1,3}\\))")));                                                   // Google Drive
    return forms.match(QStringView(name).mid(of.size())).hasMatch();
}

QStringList conflictCopiesOf(const QString& path)
{
    QStringList copies;
    const QFileInfo info(path);
    const QString of = info.fileName();
    if (of.isEmpty())
        return copies;
    // A data folder may hold thousands of items: only names that begin
    // with the file's are looked at further.
    const QByteArray start = QFile::encodeName(of);
    DIR* dir = ::opendir(QFile::encodeName(info.path()).constData());
    if (!dir)
        return copies;
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, start.constData(), std::size_t(start.size())) != 0)
            continue;
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = strict.decode(QByteArrayView(entry->d_name));
        struct stat st {};
        if (!strict.hasError() && isConflictCopyName(name, of) &&
            ::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            copies << child(info.path(), name);
    }
    ::closedir(dir);
    copies.sort();
    return copies;
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(u'/') && !name.contains(QChar(0));
}

namespace {
// The most bytes of a name a folder holds.
constexpr qsizetype kNameLimit = 255;
} // namespace

bool fitsFileName(const QString& name) { return name.toUtf8().size() <= kNameLimit; }

QString fittedName(const QString& name, const QString& added)
{
    if (fitsFileName(name + added))
        return name + added;
    QString stem = name;
    QString end;
    if (const qsizetype open = name.lastIndexOf(QLatin1String(" ("));
        open > 0 && name.endsWith(u')')) {
        stem = name.left(open);
        end = name.mid(open);
    }
    if (const qsizetype dot = stem.lastIndexOf(u'.');
        dot > 0 && stem.size() - dot <= 16 && !stem.mid(dot).contains(u' ')) {
        end.prepend(stem.mid(dot));
        stem.truncate(dot);
    }
    end += added;
    const QString mark = QStringLiteral("\u2026");
    qsizetype room = kNameLimit - (mark + end).toUtf8().size();
    if (room <= 0) {
        // An ending too long to keep: the name itself is shortened.
        stem = name;
        end = added;
        room = kNameLimit - (mark + end).toUtf8().size();
    }
    while (!stem.isEmpty() && stem.toUtf8().size() > room)
        stem.chop(stem.size() >= 2 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem + mark + end;
}

QString withExtension(const QString& path, const QString& extension)
{
    if (path.isEmpty() || extension.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    return path + extension;
}

namespace {

// The length of the well-formed UTF-8 sequence at bytes[i], or 0 when the
// byte there does not start one (a stray continuation byte, an overlong
// form, a surrogate, a value past U+10FFFF or a sequence cut short).
int utf8SequenceAt(const unsigned char* b, qsizetype n, qsizetype i)
{
    const unsigned char c = b[i];
    int len = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            lo = 0xA0; // no overlong forms
        else if (c == 0xED)
            hi = 0x9F; // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (i + len > n)
        return 0;
    if (b[i + 1] < lo || b[i + 1] > hi)
        return 0;
    for (int k = 2; k < len; ++k)
        if (b[i + k] < 0x80 || b[i + k] > 0xBF)
            return 0;
    return len;
}

QString decode(const QByteArray& bytes)
{
    QByteArrayView data(bytes);
    if (data.startsWith("\xEF\xBB\xBF"))
        data = data.sliced(3);
    // One mark is the encoding's; a U+FEFF after it is the text's own.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    // Older or foreign files may hold bytes of a single-byte encoding. Each
    // byte that is not part of a well-formed UTF-8 sequence stands for the
    // Latin-1 character of its value; every well-formed sequence keeps its
    // character, so one stray byte never turns the rest of the file into
    // other characters.
    text.clear();
    text.reserve(data.size());
    const auto* b = reinterpret_cast<const unsigned char*>(data.data());
    const qsizetype n = data.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype run = i;
        int len = 0;
        while (run < n && (len = utf8SequenceAt(b, n, run)) > 0)
            run += len;
        if (run > i)
            text += utf8.decode(data.sliced(i, run - i));
        if (run < n) {
            text += QChar(char16_t(b[run]));
            ++run;
        }
        i = run;
    }
    return text;
}

// Opens a plain file for reading, links followed; -1 for anything else.
// Opened without waiting: a pipe in place of a file (or behind a link)
// would otherwise block here until something writes into it. A pipe, a
// device such as /dev/zero, a socket or a folder reads as a file that
// could not be opened.
QStringList& unreadableForTests()
{
    static QStringList paths;
    return paths;
}

int openPlainFile(const QString& path, struct stat* info = nullptr)
{
    if (!unreadableForTests().isEmpty() && unreadableForTests().contains(QFileInfo(path).absoluteFilePath())) {
        errno = EACCES;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    // Of the flags F_SETFL changes only O_NONBLOCK was set.
    ::fcntl(fd, F_SETFL, 0);
    if (info)
        *info = st;
    return fd;
}

// Reads into bytes from got on until they are full or the file ends (from
// offset on where that is given, else from where the file stands); false
// where a read failed.
bool readInto(int fd, QByteArray& bytes, qsizetype& got, qint64 offset = -1)
{
    while (got < bytes.size()) {
        const ssize_t n = offset < 0 ? ::read(fd, bytes.data() + got, size_t(bytes.size() - got))
                                     : ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        got += n;
    }
    return true;
}

// The bytes of a plain file (links followed) to its end; with a limit,
// nothing unless the file holds that many, read up to limit + 1 so that a
// longer file shows. Nothing for anything else, or when a read fails.
std::optional<QByteArray> plainFileBytes(const QString& path, qint64 limit = -1, struct stat* info = nullptr)
{
    struct stat st {};
    const int fd = openPlainFile(path, &st);
    if (fd >= 0 && info)
        *info = st;
    if (fd < 0)
        return std::nullopt;
    if (limit >= 0 && st.st_size != limit) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than its size, so that a file read whole meets its
    // end in the first read; a file that grows meanwhile is read on.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    bool failed = false;
    for (;;) {
        failed = !readInto(fd, bytes, got);
        if (failed || got < bytes.size() || limit >= 0)
            break;
        bytes.resize(bytes.size() * 2);
    }
    ::close(fd);
    if (failed)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

} // namespace

TextReader::TextReader(const QString& path, QByteArray* sum)
{
    if (sum)
        sum->clear();
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> bytes = plainFileBytes(path);
    if (!bytes)
        return;
    if (sum)
        *sum = bytesSum(*bytes);
    text_ = decode(*bytes);
    ok_ = true;
}

TextReader TextReader::fromText(const QString& text)
{
    TextReader r;
    r.text_ = text;
    r.ok_ = true;
    return r;
}

QString TextReader::readLine() { return readLineView().toString(); }

QStringView TextReader::readLineView()
{
    const qsizetype n = text_.size();
    if (pos_ >= n)
        return QStringView();
    const QStringView text(text_);
    // Both searches are the library's vectorised ones; a long file of
    // sessions spends most of its reading here.
    const auto next = [&](qsizetype& at, char16_t c) {
        if (at < pos_) {
            at = text.indexOf(QChar(c), pos_);
            if (at < 0)
                at = n;
        }
    };
    next(nextLf_, u'\n');
    next(nextCr_, u'\r');
    qsizetype i = std::min(nextLf_, nextCr_);
    const QStringView line = text.sliced(pos_, i - pos_);
    if (i < n) {
        if (text[i] == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        ++i;
    }
    pos_ = i;
    return line;
}

QString TextReader::readAll()
{
    QString rest = text_.mid(pos_);
    pos_ = text_.size();
    return rest;
}

QString decodedText(const QByteArray& bytes) { return decode(bytes); }

QStringList splitLines(const QString& text)
{
    QStringList lines;
    TextReader r = TextReader::fromText(text);
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

QStringList readLines(const QString& path)
{
    TextReader r(path);
    QStringList lines;
    while (!r.atEnd())
        lines << r.readLine();
    return lines;
}

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Why a write failed, in words the user can act on. err is the errno the
// failing call left.
QString writeFailure(int err)
{
    switch (err) {
    case EFBIG:
        return QStringLiteral("The file is too large: it would pass the file size limit of this system.");
    case ENOSPC:
        return QStringLiteral("The disk is full.");
    case EDQUOT:
        return QStringLiteral("The disk quota is used up.");
    case EROFS:
        return QStringLiteral("The disk is read-only.");
    case EIO:
        return QStringLiteral("The disk reported an input/output error.");
    case 0:
        return QStringLiteral("The file could not be written completely.");
    default:
        return systemError(err);
    }
}

} // namespace

namespace {

std::atomic<quint64> gWriteProgress{0};

void moved() { gWriteProgress.fetch_add(1, std::memory_order_relaxed); }

// A copy in the making is held locked by its writer (flock, freed by the
// system when the process ends however it ends), so that a start clearing
// what a cut left behind never takes a copy that is still being written.
// A disk that has no such locks writes all the same.
void holdWhileWriting(int fd) { ::flock(fd, LOCK_EX | LOCK_NB); }

} // namespace

quint64 writeProgress() { return gWriteProgress.load(std::memory_order_relaxed); }

// Piece by piece: a write cut short (the size limit or a full disk reached
// part-way) is followed by one that fails with the reason.
bool writeWhole(int fd, const char* data, qint64 size, int& err)
{
    for (qint64 done = 0; done < size;) {
        const qint64 n = writeSome(fd, data + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            return false;
        }
        done += n;
        moved();
    }
    return true;
}

namespace {

// The name of an item in the making beside its place: hidden, short
// whatever the name of the item it is to replace (a name of 255 bytes plus
// any suffix would pass the system's limit), never one that the project
// list would take for a project (no " - "), and left alone by the folder
// synchronisation should a run be cut off.
QString temporaryName(const QString& folder) { return hiddenName(folder, QStringLiteral("copy")); }

// The file a write to path replaces: path itself, or for a symbolic link
// the file at the end of its links (also when that file does not exist
// yet), so that saving through a link keeps the link.
QString writtenPath(const QString& path)
{
    QFileInfo item(path);
    for (int depth = 0; depth < 40 && item.isSymLink(); ++depth)
        item.setFile(item.symLinkTarget());
    return item.isSymLink() ? path : item.filePath();
}

} // namespace

namespace {

// The bytes of a text file. The reader takes a leading U+FEFF for a byte
// order mark and drops it, so a text that itself begins with one is written
// behind a mark of its own: it then reads back whole.
QByteArray textBytes(const QString& text)
{
    if (text.startsWith(QChar(0xFEFF)))
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return text.toUtf8();
}

QString joinLines(const QStringList& lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 1;
    text.reserve(size);
    for (const QString& l : lines) {
        text += l;
        text += u'\n';
    }
    return text;
}

} // namespace

namespace {

// The paths a test seam is given, made absolute as the calls compare them.
QStringList absolutePaths(const QStringList& paths)
{
    QStringList absolute;
    for (const QString& p : paths)
        absolute << QFileInfo(p).absoluteFilePath();
    return absolute;
}

} // namespace

void setUnreadableForTests(const QStringList& paths) { unreadableForTests() = absolutePaths(paths); }

bool openFileForReading(QFile& file, const QString& path)
{
    const int fd = openPlainFile(path);
    if (fd < 0)
        return false;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QByteArray contentSum(QFile& file)
{
    // The same sum as bytesSum gives of the bytes, read in pieces through
    // libcrypto (as bytesSum, for its speed: a synchronisation sums every
    // file of a disk of coarse times, and every project it keeps).
    if (!file.seek(0))
        return QByteArray();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        QCryptographicHash sum(QCryptographicHash::Sha256);
        if (!sum.addData(&file))
            return QByteArray();
        file.seek(0);
        return sum.result();
    }
    QByteArray piece(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(piece.data(), piece.size());
        if (got < 0)
            return QByteArray();
        if (got == 0)
            break;
        if (EVP_DigestUpdate(context.get(), piece.constData(), size_t(got)) != 1)
            return QByteArray();
    }
    QByteArray sum(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(sum.data()), &size) != 1)
        return QByteArray();
    sum.truncate(qsizetype(size));
    file.seek(0);
    return sum;
}

std::optional<QByteArray> fileBytes(const QString& path) { return plainFileBytes(path); }

std::optional<QByteArray> fileBytesAt(const QString& path, qint64 offset, qint64 size)
{
    if (offset < 0 || size < 0)
        return std::nullopt;
    struct stat st {};
    const int fd = openPlainFile(path, &st);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes(qsizetype(std::max<qint64>(0, std::min<qint64>(size, st.st_size - offset))), Qt::Uninitialized);
    qsizetype got = 0;
    const bool failed = !readInto(fd, bytes, got, offset);
    ::close(fd);
    if (failed)
        return std::nullopt;
    bytes.truncate(got);
    return bytes;
}

bool fileHolds(const QString& path, const QByteArray& bytes)
{
    const std::optional<QByteArray> held = plainFileBytes(path, bytes.size());
    return held && *held == bytes;
}

bool sameContent(const QString& a, const QString& b)
{
    const std::optional<QByteArray> held = plainFileBytes(a);
    return held && fileHolds(b, *held);
}

bool writeText(const QString& path, const QString& text, QString* error)
{
    return writeBytes(path, textBytes(text), error);
}

namespace {

enum class Wrote { Yes, No, Raced };

// writeBytes, with stillSo asked once the new content is on the disk, right
// before it takes the file's place: false leaves the file as it is (Raced).
Wrote writeBytesIf(const QString& path, const QByteArray& bytes, QString* error, WriteMode mode,
                   const std::function<bool()>& stillSo)
{
    const bool own = mode == WriteMode::Own;
    const QString target = own ? path : writtenPath(path);
    const QByteArray targetName = QFile::encodeName(target);
    struct stat existing {};
    const bool there = (own ? ::lstat(targetName.constData(), &existing) : ::stat(targetName.constData(), &existing)) == 0;
    if (there && S_ISDIR(existing.st_mode)) {
        setError(error, QStringLiteral("A folder of that name is in the way."));
        return Wrote::No;
    }
    // A file of its own replaces a link or a pipe rather than going through it.
    const bool replacing = there && S_ISREG(existing.st_mode);
    if (there && !replacing && !own) {
        setError(error, QStringLiteral("Something other than a file is in the way."));
        return Wrote::No;
    }
    const QString folder = QFileInfo(target).path();
    QString temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = temporaryName(folder);
        fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        setError(error, systemError(errno));
        return Wrote::No;
    }
    const QByteArray tempName = QFile::encodeName(temp);
    holdWhileWriting(fd);
    // The lock lives as long as any descriptor of the open file: this one
    // keeps it over the rename, after the file's own is closed, to the end.
    const auto release = qScopeGuard([held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0)] {
        if (held >= 0)
            ::close(held);
    });
    // Left by anything that stops the write half-way (as a kill would),
    // the copy is free to be cleared at the next start.
    bool opened = true;
    const auto closeOnStop = qScopeGuard([&] {
        if (opened)
            ::close(fd);
    });
    const auto closeFile = [&] {
        opened = false;
        return ::close(fd);
    };
    // Written straight to the file, no buffer in between: a failure to
    // write (disk full, size limit) shows in the write itself, where it
    // cancels the save before anything replaces the old file.
    auto fail = [&](int err) {
        setError(error, writeFailure(err));
        closeFile();
        ::unlink(tempName.constData());
        return Wrote::No;
    };
    if (replacing && ::fchmod(fd, (existing.st_mode & 07777) | (own ? S_IRUSR | S_IWUSR : 0)) != 0)
        return fail(errno);
    if (int err = 0; !writeWhole(fd, bytes.constData(), bytes.size(), err))
        return fail(err);
    // On the disk before it takes the old file's place, so that a crash
    // cannot leave an empty file where a good one was.
    if (::fsync(fd) != 0)
        return fail(errno);
    moved();
    if (closeFile() != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        setError(error, writeFailure(err));
        return Wrote::No;
    }
    if (stillSo && !stillSo()) {
        ::unlink(tempName.constData());
        return Wrote::Raced;
    }
    if (::rename(tempName.constData(), targetName.constData()) != 0) {
        const int err = errno;
        ::unlink(tempName.constData());
        setError(error, systemError(err));
        return Wrote::No;
    }
    moved();
    return Wrote::Yes;
}

} // namespace

bool writeBytes(const QString& path, const QByteArray& bytes, QString* error, WriteMode mode)
{
    return writeBytesIf(path, bytes, error, mode, {}) == Wrote::Yes;
}

int removeAbandonedCopies(const QString& folder)
{
    int removed = 0;
    for (const QString& name : folderEntries(folder)) {
        if (!isHiddenName(name, QStringLiteral("copy")))
            continue;
        const QByteArray path = QFile::encodeName(child(folder, name));
        // Opened without following a link and without waiting on a pipe:
        // only a plain file of that name is one of the writers' copies.
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat there {};
        // Held by nobody, and still the file at that name once the lock is
        // taken (a writer may have renamed it into its place meanwhile).
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.constData(), &there) == 0 && there.st_dev == opened.st_dev &&
            there.st_ino == opened.st_ino && ::unlink(path.constData()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

QByteArray linesBytes(const QStringList& lines) { return textBytes(joinLines(lines)); }

bool writeLines(const QString& path, const QStringList& lines, QString* error, WriteMode mode)
{
    return writeBytes(path, textBytes(joinLines(lines)), error, mode);
}

bool writeLinesIfChanged(const QString& path, const QStringList& lines, QString* error, bool* changed,
                         WriteMode mode)
{
    const QByteArray bytes = textBytes(joinLines(lines));
    // A file of its own is the same only as a plain file the user may read
    // and write, never through a link.
    const bool own = mode == WriteMode::Own;
    const bool same = (!own || (itemInfo(path).kind == ItemKind::File &&
                                (QFile::permissions(path) & (QFileDevice::ReadOwner | QFileDevice::WriteOwner)) ==
                                    (QFileDevice::ReadOwner | QFileDevice::WriteOwner))) &&
                      fileHolds(path, bytes);
    if (changed)
        *changed = !same;
    return same || writeBytes(path, bytes, error, mode);
}

QByteArray bytesSum(const QByteArray& bytes)
{
    // A project window takes the sum of its whole file as it opens and as it
    // saves: libcrypto's SHA-256 runs on the processor's own instructions
    // where it has them, about ten times as fast as Qt's, so that the sums
    // add next to nothing to opening a large project.
    QByteArray sum(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int size = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(sum.data()), &size,
                   EVP_sha256(), nullptr) != 1)
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    sum.truncate(qsizetype(size));
    return sum;
}

QByteArray fileSum(const QString& path)
{
    const std::optional<QByteArray> held = plainFileBytes(path);
    return held ? bytesSum(*held) : QByteArray();
}

QString fileStamp(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
}

WriteOver writeLinesOver(const QString& path, const QStringList& lines, const std::optional<QByteArray>& seen,
                         QByteArray* sum, QString* error)
{
    const QByteArray bytes = textBytes(joinLines(lines));
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    bool there = ::stat(name.constData(), &before) == 0;
    if (there && S_ISREG(before.st_mode)) {
        const std::optional<QByteArray> held = plainFileBytes(path, -1, &before);
        // A file that cannot be read may hold anything: it is not written over.
        if (!held && seen)
            return WriteOver::ChangedSince;
        if (held && *held == bytes) {
            if (sum)
                *sum = bytesSum(bytes);
            return WriteOver::Held;
        }
        if (seen && bytesSum(*held) != *seen)
            return WriteOver::ChangedSince;
    } else if (!there && errno == ENOENT && seen && !seen->isEmpty()) {
        return WriteOver::Gone;
    } else if (!there && errno != ENOENT) {
        // What is in the way is told by the writer.
        there = true;
    }
    // Still the file compared (or still none) as the new one takes its place:
    // a write that came in meanwhile is not replaced unseen.
    std::function<bool()> stillSo;
    if (seen)
        stillSo = [&] {
            struct stat now {};
            const bool is = ::stat(name.constData(), &now) == 0;
            if (!there)
                return !is && errno == ENOENT;
            return is && now.st_dev == before.st_dev && now.st_ino == before.st_ino && now.st_size == before.st_size
                   && now.st_mtim.tv_sec == before.st_mtim.tv_sec && now.st_mtim.tv_nsec == before.st_mtim.tv_nsec
                   && now.st_ctim.tv_sec == before.st_ctim.tv_sec && now.st_ctim.tv_nsec == before.st_ctim.tv_nsec;
        };
    switch (writeBytesIf(path, bytes, error, WriteMode::Through, stillSo)) {
    case Wrote::Yes:
        if (sum)
            *sum = bytesSum(bytes);
        return WriteOver::Written;
    case Wrote::Raced:
        return WriteOver::ChangedSince;
    case Wrote::No:
        break;
    }
    return WriteOver::Failed;
}

bool moveToTrash(const QString& path, const QString& shownAs, QString* why)
{
    return services().moveToTrash(path, shownAs, why);
}

bool movedToTrash(const QString& path, const QString& shownAs, QString* why)
{
    if (!moveToTrash(path, shownAs, why))
        return false;
    if (itemInfo(path).kind == ItemKind::Missing)
        return true;
    if (why)
        *why = QStringLiteral("it was still in its place afterwards");
    return false;
}

// ---- Items of a folder ------------------------------------------------------------

namespace {

// The raw bytes of a link's text; false when path is no readable link.
bool readLinkBytes(const QString& path, QByteArray& bytes)
{
    QByteArray buffer(4096, '\0');
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer.data(), size_t(buffer.size()));
    if (n < 0 || n >= buffer.size())
        return false;
    buffer.truncate(n);
    bytes = buffer;
    return true;
}

bool copyLink(const QString& source, const QString& target, QString* error)
{
    QByteArray text;
    if (!readLinkBytes(source, text)) {
        setError(error, systemError(errno));
        return false;
    }
    if (::symlink(text.constData(), QFile::encodeName(target).constData()) != 0) {
        setError(error, systemError(errno));
        return false;
    }
    return true;
}

} // namespace

bool copyFileBytes(const QString& source, const QString& target, QString* error, bool toDisk)
{
    // Read as every reader reads: a plain file only, never waiting on a pipe.
    QFile in;
    errno = 0;
    if (!openFileForReading(in, source)) {
        setError(error, errno != 0 ? systemError(errno) : QStringLiteral("not a file"));
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        setError(error, out.errorString());
        return false;
    }
    holdWhileWriting(out.handle());
    // The target is this copy's own from here on: a failure removes it.
    auto fail = [&](const QString& why) {
        setError(error, why);
        out.close();
        out.remove();
        return false;
    };
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const QByteArray chunk = in.read(kChunk);
        if (chunk.isEmpty()) {
            if (in.error() != QFileDevice::NoError || !in.atEnd())
                return fail(in.errorString());
            break;
        }
        // A chunk cut short (a disk full part-way) is told by the system's
        // reason for the write that follows.
        if (int err = 0; !writeWhole(out.handle(), chunk.constData(), chunk.size(), err))
            return fail(err != 0 ? systemError(err) : writeFailure(0));
    }
    // On the disk before the copy can take the original's place.
    if (toDisk && ::fsync(out.handle()) != 0)
        return fail(systemError(errno));
    if (toDisk)
        moved();
    out.close();
    if (out.error() != QFileDevice::NoError)
        return fail(out.errorString());
    out.setPermissions(in.permissions());
    return true;
}

namespace {

QStringList& caseInsensitiveForTests()
{
    static QStringList folders;
    return folders;
}

// With a lagging disk, what each name found in other letter case answered.
std::optional<QHash<QString, struct stat>>& caseLagForTests()
{
    static std::optional<QHash<QString, struct stat>> found;
    return found;
}

qint64 msecsOf(const struct timespec& t) { return qint64(t.tv_sec) * 1000 + qint64(t.tv_nsec) / 1000000; }

// The lstat of a name that is not there in its own letter case, on a disk
// that a test plays as one that does not tell letter case apart.
bool lstatAnyCase(const QString& path, struct stat& st)
{
    const QFileInfo item(path);
    const QString parent = item.absolutePath();
    bool below = false;
    for (const QString& folder : caseInsensitiveForTests())
        below = below || parent == folder || parent.startsWith(folder + u'/');
    if (!below)
        return false;
    for (const QString& name : folderEntries(parent))
        if (name.compare(item.fileName(), Qt::CaseInsensitive) == 0) {
            if (::lstat(QFile::encodeName(child(parent, name)).constData(), &st) != 0)
                return false;
            if (caseLagForTests())
                caseLagForTests()->insert(path, st);
            return true;
        }
    if (caseLagForTests())
        if (const auto it = caseLagForTests()->constFind(path); it != caseLagForTests()->cend()) {
            st = *it;
            return true;
        }
    return false;
}

} // namespace

void setCaseInsensitiveForTests(const QStringList& folders, bool lagging)
{
    caseInsensitiveForTests() = absolutePaths(folders);
    caseLagForTests() = lagging ? std::optional<QHash<QString, struct stat>>(QHash<QString, struct stat>()) : std::nullopt;
}

ItemInfo itemInfo(const QString& path)
{
    ItemInfo info;
    struct stat st {};
    if (path.isEmpty() || (::lstat(QFile::encodeName(path).constData(), &st) != 0 &&
                           (caseInsensitiveForTests().isEmpty() || !lstatAnyCase(path, st))))
        return info;
    if (S_ISLNK(st.st_mode))
        info.kind = ItemKind::Link;
    else if (S_ISDIR(st.st_mode))
        info.kind = ItemKind::Folder;
    else if (S_ISREG(st.st_mode))
        info.kind = ItemKind::File;
    else
        info.kind = ItemKind::Other;
    info.size = qint64(st.st_size);
    info.modified = msecsOf(st.st_mtim);
    return info;
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

QStringList undecodableFileNames(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const QByteArray bytes(entry->d_name);
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString name = strict.decode(bytes);
        if (!strict.hasError())
            continue;
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode))
            names << QString::fromUtf8(bytes);
    }
    ::closedir(dir);
    names.sort();
    return names;
}

QString linkText(const QString& path)
{
    QByteArray text;
    return readLinkBytes(path, text) ? QFile::decodeName(text) : QString();
}

namespace {

// Sets an item's modification time (a link's own). Both times are given
// (the access time as it is): some disks take a time left out
// (UTIME_OMIT) as a call to change nothing, and say it worked. What the
// disk holds afterwards is what counts.
bool setModifiedTime(const QString& path, const struct timespec& modified)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return false;
    const struct timespec times[2] = {st.st_atim, modified};
    if (setTimes(name.constData(), times) != 0 || ::lstat(name.constData(), &st) != 0)
        return false;
    // FAT keeps a time to two seconds: no disk keeps it further off.
    return std::abs(msecsOf(st.st_mtim) - msecsOf(modified)) < 2000;
}

} // namespace

bool setModified(const QString& path, qint64 msecs)
{
    struct timespec modified {};
    modified.tv_sec = time_t(msecs / 1000);
    modified.tv_nsec = long(msecs % 1000) * 1000000;
    if (modified.tv_nsec < 0) {
        modified.tv_sec -= 1;
        modified.tv_nsec += 1000000000;
    }
    return setModifiedTime(path, modified);
}

bool setModifiedNow(const QString& path)
{
    struct timespec modified {};
    ::clock_gettime(CLOCK_REALTIME, &modified);
    return setModifiedTime(path, modified);
}

namespace {

// The time a disk shows for a new hidden file of folder's once it was given
// msecs (removed at once); nothing when no file can be made there.
std::optional<qint64> timeShownOnceSet(const QString& folder, qint64 msecs)
{
    const QString probe = temporaryName(folder);
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return std::nullopt;
    file.close();
    setModified(probe, msecs);
    const qint64 shown = itemInfo(probe).modified;
    QFile::remove(probe);
    return shown;
}

} // namespace

bool keepsTimes(const QString& folder)
{
    // Far from the present, so that a disk stamping the file with the time
    // it was made cannot pass for one that kept it.
    constexpr qint64 kProbeTime = 946'684'800'000; // 2000-01-01
    const std::optional<qint64> shown = timeShownOnceSet(folder, kProbeTime);
    // FAT keeps a time to two seconds: no disk keeps it further off.
    return !shown || std::abs(*shown - kProbeTime) < 2000;
}

bool keepsExactTimes(const QString& folder)
{
    // An odd second and a millisecond, far from the present: a two-second
    // step, a one-second one and a disk stamping the file all show another.
    constexpr qint64 kProbeTime = 946'684'801'001;
    const std::optional<qint64> shown = timeShownOnceSet(folder, kProbeTime);
    return shown && *shown == kProbeTime;
}

bool sameItem(const QString& a, const QString& b)
{
    struct stat sa {}, sb {};
    if (a.isEmpty() || b.isEmpty() || ::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool samePlace(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // The deepest item there is on the road to a path, and the names below
    // it that are not there yet.
    struct Found {
        struct stat st {};
        QString below;
        bool there = false;
    };
    const auto deepest = [](const QString& path) {
        Found found;
        QString at = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        for (;;) {
            if (::stat(QFile::encodeName(at).constData(), &found.st) == 0) {
                found.there = true;
                return found;
            }
            const qsizetype slash = at.lastIndexOf(u'/');
            if (slash < 0 || at == QStringLiteral("/"))
                return found;
            found.below = found.below.isEmpty() ? at.mid(slash + 1) : at.mid(slash + 1) + u'/' + found.below;
            at = slash == 0 ? QStringLiteral("/") : at.left(slash);
        }
    };
    const Found x = deepest(a);
    const Found y = deepest(b);
    return x.there && y.there && x.below == y.below && x.st.st_dev == y.st.st_dev && x.st.st_ino == y.st.st_ino;
}

namespace {

QString identityOf(const struct statx& st)
{
    const qint64 born = (st.stx_mask & STATX_BTIME) != 0
                            ? qint64(st.stx_btime.tv_sec) * 1000000000 + qint64(st.stx_btime.tv_nsec)
                            : 0;
    return QString::number(quint64(st.stx_ino)) + u':' + QString::number(born);
}

} // namespace

QString itemIdentity(const QString& path)
{
    struct statx st {};
    if (path.isEmpty() ||
        ::statx(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW, STATX_INO | STATX_BTIME, &st) != 0)
        return QString();
    return identityOf(st);
}

QList<FolderFile> folderFiles(const QString& folder)
{
    QList<FolderFile> files;
    if (folder.isEmpty())
        return files;
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return files;
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN)
            continue;
        const QByteArray bytes(entry->d_name);
        const QString name = QFile::decodeName(bytes);
        if (QFile::encodeName(name) != bytes)
            continue;
        struct statx st {};
        if (::statx(dirFd, entry->d_name, AT_SYMLINK_NOFOLLOW,
                    STATX_TYPE | STATX_SIZE | STATX_MTIME | STATX_INO | STATX_BTIME, &st) != 0 ||
            !S_ISREG(st.stx_mode))
            continue;
        files.append({name,
                      {ItemKind::File, qint64(st.stx_size),
                       qint64(st.stx_mtime.tv_sec) * 1000 + qint64(st.stx_mtime.tv_nsec) / 1000000},
                      identityOf(st)});
    }
    ::closedir(dir);
    return files;
}

namespace {

// renameItem's work: 0, or the errno of the refusal (EEXIST for a taken name).
int renameNoReplace(const QString& from, const QString& to)
{
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    const QString toIdentity = itemInfo(to).kind != ItemKind::Missing ? itemIdentity(to) : QString();
    const bool itself = !toIdentity.isEmpty() && toIdentity == itemIdentity(from);
    int error = 0;
    if (itself) {
        if (::rename(fromName.constData(), toName.constData()) != 0)
            error = errno;
    } else if (::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_NOREPLACE) != 0) {
        error = errno;
        // A disk that cannot refuse by itself: the name is looked at first.
        if (error == EINVAL || error == ENOSYS) {
            error = 0;
            if (itemInfo(to).kind != ItemKind::Missing)
                error = EEXIST;
            else if (::rename(fromName.constData(), toName.constData()) != 0)
                error = errno;
        }
    }
    return error;
}

QString renameRefusal(int error)
{
    return error == EEXIST ? QStringLiteral("an item of the new name is in its place") : systemError(error);
}

} // namespace

bool renameItem(const QString& from, const QString& to, QString* why)
{
    const int error = renameNoReplace(from, to);
    if (error != 0 && why)
        *why = renameRefusal(error);
    if (error == 0 && renameStep)
        renameStep(from, to);
    return error == 0;
}

bool moveItem(const QString& from, const QString& to, QString* why)
{
    const int error = renameNoReplace(from, to);
    if (error != EXDEV) {
        if (error != 0 && why)
            *why = renameRefusal(error);
        return error == 0;
    }
    // Another disk: a complete copy takes the new name (never over
    // anything), and only then does the original go. An original that
    // cannot go takes its copy back, so the item is never in both places.
    const QString copy = copyBeside(from, QFileInfo(to).absolutePath(), why);
    if (copy.isEmpty())
        return false;
    if (const int placed = renameNoReplace(copy, to); placed != 0) {
        ::unlink(QFile::encodeName(copy).constData());
        if (why)
            *why = renameRefusal(placed);
        return false;
    }
    if (::unlink(QFile::encodeName(from).constData()) != 0) {
        const int err = errno;
        ::unlink(QFile::encodeName(to).constData());
        if (why)
            *why = systemError(err);
        return false;
    }
    return true;
}

QString copyBeside(const QString& source, const QString& folder, QString* error, bool toDisk, bool* timeKept,
                   std::optional<qint64> modified)
{
    const ItemInfo info = itemInfo(source);
    if (info.kind != ItemKind::File && info.kind != ItemKind::Link) {
        // A folder is copied item by item; a pipe or a device could block for ever.
        setError(error, info.kind == ItemKind::Missing ? QStringLiteral("not found")
                                                       : QStringLiteral("not a file"));
        return QString();
    }
    const QString copy = temporaryName(folder);
    const bool ok = info.kind == ItemKind::Link ? copyLink(source, copy, error) : copyFileBytes(source, copy, error, toDisk);
    if (!ok) {
        QFile::remove(copy);
        return QString();
    }
    const bool kept = setModified(copy, modified.value_or(info.modified));
    if (timeKept)
        *timeKept = kept;
    return copy;
}

bool replaceWith(const QString& copy, const QString& target, QString* error)
{
    if (itemInfo(target).kind == ItemKind::Folder) {
        setError(error, QStringLiteral("a folder of that name is in the way"));
        return false;
    }
    if (::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0) {
        setError(error, systemError(errno));
        return false;
    }
    return true;
}

QString copyForPlace(const QString& source, const QString& target, QString* error, FileTime time,
                     std::optional<qint64> modified, bool* timeKept)
{
    const bool replacing = itemInfo(target).kind != ItemKind::Missing;
    bool kept = true;
    const QString copy = copyBeside(source, QFileInfo(target).path(), error, replacing, &kept, modified);
    if (!copy.isEmpty() && time == FileTime::Now)
        setModifiedNow(copy);
    if (timeKept && !copy.isEmpty())
        *timeKept = time == FileTime::Now || kept;
    return copy;
}

bool copyItemReplacing(const QString& source, const QString& target, QString* error, FileTime time, bool* timeKept,
                       std::optional<qint64> modified)
{
    const QString copy = copyForPlace(source, target, error, time, modified, timeKept);
    if (copy.isEmpty())
        return false;
    if (!replaceWith(copy, target, error)) {
        QFile::remove(copy);
        return false;
    }
    return true;
}

std::function<void(const QString& step)> replaceStep;
std::function<void(const QString& from, const QString& to)> renameStep;

namespace {

void reached(const QString& step)
{
    if (replaceStep)
        replaceStep(step);
}

// Puts the item at from in the place of the item at to, which is kept
// at keep (a free name in a folder of the same file system). A file is
// hard-linked at keep and then replaced in one rename; a folder is
// swapped with it in one step and then moved to keep. Where the system
// can do neither, the old item is moved to keep first, and put back should
// the new one fail to take its place. keep is where the old item ended up;
// false (with the errno in err) when nothing changed.
bool putInPlace(const QString& from, const QString& to, QString& keep, bool folders, int& err)
{
    const QByteArray fromName = QFile::encodeName(from);
    const QByteArray toName = QFile::encodeName(to);
    const QByteArray keepName = QFile::encodeName(keep);
    if (!folders && ::linkat(AT_FDCWD, toName.constData(), AT_FDCWD, keepName.constData(), 0) == 0) {
        reached(QStringLiteral("aside"));
        if (::rename(fromName.constData(), toName.constData()) == 0)
            return true;
        err = errno;
        ::unlink(keepName.constData());
        return false;
    }
    if (folders &&
        ::renameat2(AT_FDCWD, fromName.constData(), AT_FDCWD, toName.constData(), RENAME_EXCHANGE) == 0) {
        reached(QStringLiteral("swapped"));
        if (::rename(fromName.constData(), keepName.constData()) != 0)
            keep = from; // the old item stays under the new one's name in the making
        return true;
    }
    if (::rename(toName.constData(), keepName.constData()) != 0) {
        err = errno;
        return false;
    }
    reached(QStringLiteral("aside"));
    if (::rename(fromName.constData(), toName.constData()) == 0)
        return true;
    err = errno;
    ::rename(keepName.constData(), toName.constData());
    return false;
}

} // namespace

Replacement replaceSendingOldToTrash(const QString& made, const QString& target, const QString& trashedName)
{
    Replacement result;
    reached(QStringLiteral("ready"));
    const ItemKind there = itemInfo(target).kind;
    if (there == ItemKind::Missing) {
        if (::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) != 0) {
            result.error = systemError(errno);
            return result;
        }
        reached(QStringLiteral("placed"));
        result.placed = true;
        return result;
    }
    // The old item waits, under its own name, in a hidden folder beside
    // target, so that it reaches the Trash under that name.
    const QString aside = hiddenName(QFileInfo(target).path(), QStringLiteral("copy"));
    if (!QDir().mkdir(aside)) {
        result.error = QStringLiteral("no folder could be made beside %1").arg(target);
        return result;
    }
    const bool folders = itemInfo(made).kind == ItemKind::Folder || there == ItemKind::Folder;
    QString kept = child(aside, QFileInfo(target).fileName());
    int err = 0;
    if (!putInPlace(made, target, kept, folders, err)) {
        QDir().rmdir(aside);
        result.error = systemError(err);
        return result;
    }
    reached(QStringLiteral("placed"));
    // Recorded in the Trash at target's place, never in the hidden folder
    // it waits in: put back from there, it stands where the user sees it.
    const QString shownAs =
        child(QFileInfo(target).path(), trashedName.isEmpty() ? QFileInfo(target).fileName() : trashedName);
    QString why;
    if (movedToTrash(kept, shownAs, &why)) {
        reached(QStringLiteral("trashed"));
        QDir().rmdir(aside);
        result.placed = true;
        return result;
    }
    // The old item stays where it was, and the new one goes back to made.
    QString back = made;
    if (putInPlace(kept, target, back, folders, err)) {
        QDir().rmdir(aside);
        result.trashFailed = true;
        result.error = why;
        return result;
    }
    // Not put back: the new item stays, the old one is kept aside.
    result.placed = true;
    return result;
}

Replacement copySendingOldToTrash(const QString& source, const QString& target, FileTime time,
                                  const QString& trashedName, std::optional<qint64> modified)
{
    Replacement result;
    bool timeKept = true;
    const QString made = copyForPlace(source, target, &result.error, time, modified, &timeKept);
    if (made.isEmpty())
        return result;
    result = replaceSendingOldToTrash(made, target, trashedName);
    result.timeKept = timeKept;
    if (!result.placed)
        QFile::remove(made);
    return result;
}

std::function<qint64(int fd, const char* data, qint64 size)> writeSome = [](int fd, const char* data, qint64 size) {
    return qint64(::write(fd, data, size_t(size)));
};

std::function<int(const char* path, const struct timespec times[2])> setTimes =
    [](const char* path, const struct timespec times[2]) {
        return ::utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
    };

} // namespace platform
