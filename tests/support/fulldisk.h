#pragma once

// A disk that fills up, for the tests of writes that fail part of the way.
//
// InstallFullDiskVfs() puts a file layer of its own under every SQLite
// connection opened afterwards (it becomes the engine's default and stays
// for the rest of the process). It passes everything to the system's layer
// and counts how far the files grow while a DiskFull is alive: once the
// files together have grown by more than the DiskFull's free space, a write
// that would make a file longer fails with SQLITE_FULL, as on a small
// partition. A file that is truncated or deleted gives its growth back (the
// journal of a transaction that ended), so a statement after the failure can
// find room again, as it would on the real disk.
#include <sqlite3.h>

#include <cstring>
#include <map>
#include <string>

namespace fulldisk {

struct State
{
    bool Filling = false;
    sqlite3_int64 FreeBytes = 0;
    std::map<std::string, sqlite3_int64> Growth; // by file path, while filling
    int Refused = 0;                             // writes refused since the disk filled
    sqlite3_vfs *Real = nullptr;
};

inline State &Disk()
{
    static State state;
    return state;
}

struct File
{
    sqlite3_file Base;
    sqlite3_file *Real;
    char Path[1024];
};

inline sqlite3_file *RealOf(sqlite3_file *f)
{
    return reinterpret_cast<File *>(f)->Real;
}

inline sqlite3_int64 Used()
{
    sqlite3_int64 used = 0;
    for (const auto &[path, grown] : Disk().Growth)
        used += grown;
    return used;
}

inline int Close(sqlite3_file *f)
{
    return RealOf(f)->pMethods->xClose(RealOf(f));
}

inline int Read(sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset)
{
    return RealOf(f)->pMethods->xRead(RealOf(f), buffer, amount, offset);
}

inline int Write(sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset)
{
    State &disk = Disk();
    if (disk.Filling) {
        sqlite3_int64 size = 0;
        if (RealOf(f)->pMethods->xFileSize(RealOf(f), &size) != SQLITE_OK)
            return SQLITE_IOERR_WRITE;
        const sqlite3_int64 grows = offset + amount - size;
        if (grows > 0) {
            if (Used() + grows > disk.FreeBytes) {
                ++disk.Refused;
                return SQLITE_FULL;
            }
            disk.Growth[reinterpret_cast<File *>(f)->Path] += grows;
        }
    }
    return RealOf(f)->pMethods->xWrite(RealOf(f), buffer, amount, offset);
}

inline int Truncate(sqlite3_file *f, sqlite3_int64 size)
{
    State &disk = Disk();
    if (disk.Filling) {
        sqlite3_int64 before = 0;
        if (RealOf(f)->pMethods->xFileSize(RealOf(f), &before) == SQLITE_OK && before > size) {
            sqlite3_int64 &grown = disk.Growth[reinterpret_cast<File *>(f)->Path];
            grown -= before - size;
        }
    }
    return RealOf(f)->pMethods->xTruncate(RealOf(f), size);
}

inline int Sync(sqlite3_file *f, int flags)
{
    return RealOf(f)->pMethods->xSync(RealOf(f), flags);
}
inline int FileSize(sqlite3_file *f, sqlite3_int64 *size)
{
    return RealOf(f)->pMethods->xFileSize(RealOf(f), size);
}
inline int Lock(sqlite3_file *f, int level)
{
    return RealOf(f)->pMethods->xLock(RealOf(f), level);
}
inline int Unlock(sqlite3_file *f, int level)
{
    return RealOf(f)->pMethods->xUnlock(RealOf(f), level);
}
inline int CheckReservedLock(sqlite3_file *f, int *out)
{
    return RealOf(f)->pMethods->xCheckReservedLock(RealOf(f), out);
}
inline int FileControl(sqlite3_file *f, int op, void *arg)
{
    return RealOf(f)->pMethods->xFileControl(RealOf(f), op, arg);
}
inline int SectorSize(sqlite3_file *f)
{
    return RealOf(f)->pMethods->xSectorSize(RealOf(f));
}
inline int DeviceCharacteristics(sqlite3_file *f)
{
    return RealOf(f)->pMethods->xDeviceCharacteristics(RealOf(f));
}
inline int ShmMap(sqlite3_file *f, int region, int size, int extend, void volatile **out)
{
    return RealOf(f)->pMethods->xShmMap(RealOf(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file *f, int offset, int n, int flags)
{
    return RealOf(f)->pMethods->xShmLock(RealOf(f), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file *f)
{
    RealOf(f)->pMethods->xShmBarrier(RealOf(f));
}
inline int ShmUnmap(sqlite3_file *f, int deleteFlag)
{
    return RealOf(f)->pMethods->xShmUnmap(RealOf(f), deleteFlag);
}
inline int Fetch(sqlite3_file *f, sqlite3_int64 offset, int amount, void **out)
{
    return RealOf(f)->pMethods->xFetch(RealOf(f), offset, amount, out);
}
inline int Unfetch(sqlite3_file *f, sqlite3_int64 offset, void *p)
{
    return RealOf(f)->pMethods->xUnfetch(RealOf(f), offset, p);
}

inline const sqlite3_io_methods &Methods()
{
    static const sqlite3_io_methods methods = {
        3,         Close,         Read,    Write,   Truncate, Sync,       FileSize,
        Lock,      Unlock,        CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
        ShmMap,    ShmLock,       ShmBarrier,        ShmUnmap,    Fetch,      Unfetch};
    return methods;
}

inline int Open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *f, int flags, int *outFlags)
{
    File *file = reinterpret_cast<File *>(f);
    file->Base.pMethods = nullptr;
    file->Real = reinterpret_cast<sqlite3_file *>(file + 1);
    std::strncpy(file->Path, name ? name : "", sizeof file->Path - 1);
    file->Path[sizeof file->Path - 1] = '\0';
    const int rc = Disk().Real->xOpen(Disk().Real, name, file->Real, flags, outFlags);
    if (file->Real->pMethods)
        file->Base.pMethods = &Methods();
    return rc;
}

inline int Delete(sqlite3_vfs *, const char *name, int syncDir)
{
    const int rc = Disk().Real->xDelete(Disk().Real, name, syncDir);
    if (rc == SQLITE_OK)
        Disk().Growth.erase(name);
    return rc;
}
inline int Access(sqlite3_vfs *, const char *name, int flags, int *out)
{
    return Disk().Real->xAccess(Disk().Real, name, flags, out);
}
inline int FullPathname(sqlite3_vfs *, const char *name, int n, char *out)
{
    return Disk().Real->xFullPathname(Disk().Real, name, n, out);
}
inline void *DlOpen(sqlite3_vfs *, const char *name)
{
    return Disk().Real->xDlOpen(Disk().Real, name);
}
inline void DlError(sqlite3_vfs *, int n, char *out)
{
    Disk().Real->xDlError(Disk().Real, n, out);
}
inline void (*DlSym(sqlite3_vfs *, void *handle, const char *symbol))(void)
{
    return Disk().Real->xDlSym(Disk().Real, handle, symbol);
}
inline void DlClose(sqlite3_vfs *, void *handle)
{
    Disk().Real->xDlClose(Disk().Real, handle);
}
inline int Randomness(sqlite3_vfs *, int n, char *out)
{
    return Disk().Real->xRandomness(Disk().Real, n, out);
}
inline int Sleep(sqlite3_vfs *, int microseconds)
{
    return Disk().Real->xSleep(Disk().Real, microseconds);
}
inline int CurrentTime(sqlite3_vfs *, double *out)
{
    return Disk().Real->xCurrentTime(Disk().Real, out);
}
inline int GetLastError(sqlite3_vfs *, int n, char *out)
{
    return Disk().Real->xGetLastError ? Disk().Real->xGetLastError(Disk().Real, n, out) : 0;
}
inline int CurrentTimeInt64(sqlite3_vfs *, sqlite3_int64 *out)
{
    return Disk().Real->xCurrentTimeInt64(Disk().Real, out);
}

} // namespace fulldisk

// Makes the filling layer the engine's default for the connections opened
// from now on; once per process, later calls do nothing.
inline void InstallFullDiskVfs()
{
    using namespace fulldisk;
    static sqlite3_vfs vfs;
    if (Disk().Real)
        return;
    sqlite3_initialize();
    Disk().Real = sqlite3_vfs_find(nullptr);
    vfs = sqlite3_vfs{};
    vfs.iVersion = 2;
    vfs.szOsFile = int(sizeof(File)) + Disk().Real->szOsFile;
    vfs.mxPathname = Disk().Real->mxPathname;
    vfs.zName = "orvanta-test-fulldisk";
    vfs.xOpen = Open;
    vfs.xDelete = Delete;
    vfs.xAccess = Access;
    vfs.xFullPathname = FullPathname;
    vfs.xDlOpen = DlOpen;
    vfs.xDlError = DlError;
    vfs.xDlSym = DlSym;
    vfs.xDlClose = DlClose;
    vfs.xRandomness = Randomness;
    vfs.xSleep = Sleep;
    vfs.xCurrentTime = CurrentTime;
    vfs.xGetLastError = GetLastError;
    vfs.xCurrentTimeInt64 = CurrentTimeInt64;
    sqlite3_vfs_register(&vfs, 1);
}

// While alive, the files of the connections opened through the filling
// layer may grow by `freeBytes` together; beyond that the disk is full.
class DiskFull
{
public:
    explicit DiskFull(sqlite3_int64 freeBytes)
    {
        fulldisk::State &disk = fulldisk::Disk();
        disk.Filling = true;
        disk.FreeBytes = freeBytes;
        disk.Growth.clear();
        disk.Refused = 0;
    }
    ~DiskFull() { fulldisk::Disk().Filling = false; }
    DiskFull(const DiskFull &) = delete;
    DiskFull &operator=(const DiskFull &) = delete;

    // How many writes the full disk refused: 0 means the test never met it.
    int Refused() const { return fulldisk::Disk().Refused; }
};
