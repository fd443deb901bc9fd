/* The OS/2 side of the program's system calls (os2_calls.h), compiled by
 * OpenWatcom: each function makes one DOSCALLS call, or one call of the C
 * library's heap. The start of the C library calls main(), which hands the
 * command line to the program. */
#define INCL_DOSFILEMGR
#define INCL_DOSERRORS
#define INCL_DOSDATETIME
#include <os2.h>
#include <stdlib.h>
#include <string.h>

#include "os2_calls.h"

int main(int argc, char **argv)
{
    /* weave_os2_main leaves through std::exit, which ends in weave_os2_exit below, so a run does
       not come back here with a status. */
    return weave_os2_main(argc, argv);
}

/* Gives the block as this heap aligns it. The runtime's Allocate asks for extra room, aligns
   within it and keeps this pointer, because weave_os2_free must get exactly what was returned
   here. */
void * WEAVE_OS2_CALL weave_os2_malloc(size_t size)
{
    return malloc(size);
}

void WEAVE_OS2_CALL weave_os2_free(void *block)
{
    free(block);
}

void WEAVE_OS2_CALL weave_os2_exit(int status)
{
    exit(status);
}

/* Shared by the three opens, which differ only in action flags and access mode. `*handle` is
   written only on success, so a caller must not use it after a nonzero result. NOINHERIT keeps the
   handle from child processes, and FAIL_ON_ERROR has media errors come back as return codes
   instead of going to the system's error popup. */
static unsigned long Open(const char *path, unsigned long *handle, ULONG flags, ULONG mode)
{
    HFILE file;
    ULONG action;
    APIRET rc;

    /* The size 0 and FILE_NORMAL apply only to a file this call creates; one that is merely opened
       keeps its length and attributes. */
    rc = DosOpen((PCSZ)path, &file, &action, 0, FILE_NORMAL, flags,
                 mode | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR, NULL);
    if (rc == NO_ERROR) *handle = file;
    return rc;
}

unsigned long WEAVE_OS2_CALL weave_os2_open_read(const char *path, unsigned long *handle)
{
    return Open(path, handle, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
}

unsigned long WEAVE_OS2_CALL weave_os2_open_shared(const char *path, unsigned long *handle)
{
    return Open(path, handle, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE);
}

unsigned long WEAVE_OS2_CALL weave_os2_open_held(const char *path, unsigned long *handle)
{
    return Open(path, handle, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE);
}

unsigned long WEAVE_OS2_CALL weave_os2_close(unsigned long handle)
{
    return DosClose(handle);
}

/* The end of the file is no error: the result is 0 and `*done` is 0. */
unsigned long WEAVE_OS2_CALL weave_os2_read(unsigned long handle, void *buffer, unsigned long size,
                                            unsigned long *done)
{
    return DosRead(handle, buffer, size, done);
}

/* A result of 0 does not prove that all went out: `*done` can be less than `size`, as on a full
   disk, so callers compare the two. */
unsigned long WEAVE_OS2_CALL weave_os2_write(unsigned long handle, const void *data,
                                             unsigned long size, unsigned long *done)
{
    return DosWrite(handle, (PVOID)data, size, done);
}

unsigned long WEAVE_OS2_CALL weave_os2_seek(unsigned long handle, unsigned long offset)
{
    ULONG at;

    return DosSetFilePtr(handle, offset, FILE_BEGIN, &at);
}

unsigned long WEAVE_OS2_CALL weave_os2_set_size(unsigned long handle, unsigned long size)
{
    return DosSetFileSize(handle, size);
}

unsigned long WEAVE_OS2_CALL weave_os2_flush(unsigned long handle)
{
    return DosResetBuffer(handle);
}

unsigned long WEAVE_OS2_CALL weave_os2_handle_kind(unsigned long handle, int *kind)
{
    ULONG type;
    ULONG attributes;
    APIRET rc;

    rc = DosQueryHType(handle, &type, &attributes);
    /* The low byte is the handle's class; higher bits are flags, such as the one for a network
       handle. Without the mask a file on a network drive would count as a device. */
    if (rc == NO_ERROR) *kind = (type & 0xff) == HANDTYPE_FILE ? kOs2File : kOs2Device;
    return rc;
}

unsigned long WEAVE_OS2_CALL weave_os2_handle_size(unsigned long handle, unsigned long *size)
{
    FILESTATUS3 status;
    APIRET rc;

    rc = DosQueryFileInfo(handle, FIL_STANDARD, &status, sizeof(status));
    if (rc == NO_ERROR) *size = status.cbFile;
    return rc;
}

unsigned long WEAVE_OS2_CALL weave_os2_path_kind(const char *path, int *kind)
{
    FILESTATUS3 status;
    APIRET rc;

    rc = DosQueryPathInfo((PCSZ)path, FIL_STANDARD, &status, sizeof(status));
    if (rc == NO_ERROR) *kind = (status.attrFile & FILE_DIRECTORY) ? kOs2Directory : kOs2File;
    return rc;
}

unsigned long WEAVE_OS2_CALL weave_os2_current_directory(int drive, char *name,
                                                         unsigned long size)
{
    ULONG disk = drive;
    ULONG drives;
    ULONG length;
    APIRET rc;

    /* The shortest answer, a root such as "C:\", takes three characters and the terminator. */
    if (size < 4) return ERROR_BUFFER_OVERFLOW;
    if (disk == 0) {
        rc = DosQueryCurrentDisk(&disk, &drives);
        if (rc != NO_ERROR) return rc;
    }
    /* Drives count from 1: 3 gives 'A' + 3 - 1, which is 'C'. */
    name[0] = (char)('A' + disk - 1);
    name[1] = ':';
    name[2] = '\\';
    /* DosQueryCurrentDir leaves out the drive and the leading backslash, hence the prefix, and
       gets only the room behind it: 257 of 260 bytes. If it fails, `name` already holds the prefix
       and is not a usable path. */
    length = size - 3;
    return DosQueryCurrentDir(disk, (PBYTE)name + 3, &length);
}

unsigned long WEAVE_OS2_CALL weave_os2_move(const char *from, const char *to)
{
    return DosMove((PCSZ)from, (PCSZ)to);
}

unsigned long WEAVE_OS2_CALL weave_os2_delete(const char *path)
{
    return DosDelete((PCSZ)path);
}

static unsigned long FoundName(const FILEFINDBUF3 *found, char *name, unsigned long size)
{
    /* cchName does not count the terminator, so a name of 12 characters needs a `size` of at least
       13. */
    if (found->cchName >= size) return ERROR_BUFFER_OVERFLOW;
    memcpy(name, found->achName, found->cchName);
    name[found->cchName] = '\0';
    return NO_ERROR;
}

unsigned long WEAVE_OS2_CALL weave_os2_find_first(const char *pattern, unsigned long *search,
                                                  char *name, unsigned long size)
{
    /* HDIR_CREATE asks for a search handle of its own, so several searches can be open at once. */
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 found;
    /* On input the most entries to return, on output the number found; `found` has room for one. */
    ULONG count = 1;
    APIRET rc;

    /* Files of every kind but directories. */
    rc = DosFindFirst((PCSZ)pattern, &dir, FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED,
                      &found, sizeof(found), &count, FIL_STANDARD);
    if (rc != NO_ERROR) return rc;
    *search = dir;
    /* The search is already open and stored here, so even when the name does not fit, the caller
       still has to close it. */
    return FoundName(&found, name, size);
}

unsigned long WEAVE_OS2_CALL weave_os2_find_next(unsigned long search, char *name,
                                                 unsigned long size)
{
    FILEFINDBUF3 found;
    ULONG count = 1;
    APIRET rc;

    /* Running out of matches also arrives as a nonzero code, ERROR_NO_MORE_FILES, so callers must
       tell it from a real failure. A name too long for `name` has been passed over; the next call
       goes on behind it. */
    rc = DosFindNext(search, &found, sizeof(found), &count);
    if (rc != NO_ERROR) return rc;
    return FoundName(&found, name, size);
}

unsigned long WEAVE_OS2_CALL weave_os2_find_close(unsigned long search)
{
    return DosFindClose(search);
}

unsigned long WEAVE_OS2_CALL weave_os2_local_time(struct WeaveOs2Time *time)
{
    DATETIME now;
    APIRET rc;

    /* One call fills all fields, so they belong to the same moment; `*time` is left alone on
       failure. */
    rc = DosGetDateTime(&now);
    if (rc != NO_ERROR) return rc;
    time->year = now.year;
    time->month = now.month;
    time->day = now.day;
    time->hours = now.hours;
    time->minutes = now.minutes;
    time->seconds = now.seconds;
    time->hundredths = now.hundredths;
    return NO_ERROR;
}
