/* The OS/2 system calls of the program, each made by one small C function
 * in os2_calls.c, which OpenWatcom compiles against the system's own
 * headers and links with its OS/2 C library. The C++ code, compiled by
 * GCC, calls them as plain C functions in the system's calling
 * convention (arguments on the stack, removed by the caller, the result
 * in EAX), which is GCC's own on the 386. The file calls return 0 when
 * they worked, otherwise the system's error code. */
#ifndef WEAVE_PLATFORM_OS2_CALLS_H_
#define WEAVE_PLATFORM_OS2_CALLS_H_

#include <stddef.h>

#ifdef __WATCOMC__
#define WEAVE_OS2_CALL _System
#else
#define WEAVE_OS2_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a name or a handle names, as far as the program asks. */
enum { kOs2File = 0, kOs2Directory = 1, kOs2Device = 2 };

/* The program itself, which the C library's start calls with the command
 * line's words. */
int WEAVE_OS2_CALL weave_os2_main(int argc, char** argv);

/* The C library's heap, and its end of a run. */
void* WEAVE_OS2_CALL weave_os2_malloc(size_t size);
void WEAVE_OS2_CALL weave_os2_free(void* block);
void WEAVE_OS2_CALL weave_os2_exit(int status);

/* Opens an existing file for reading, sharing it with everyone. */
unsigned long WEAVE_OS2_CALL weave_os2_open_read(const char* path, unsigned long* handle);
/* Opens an existing file for writing with every sharing allowed: fails
 * while another process holds it. */
unsigned long WEAVE_OS2_CALL weave_os2_open_shared(const char* path, unsigned long* handle);
/* Creates a file or opens the one there for writing, denying others all
 * access; its content stays until it is emptied. */
unsigned long WEAVE_OS2_CALL weave_os2_open_held(const char* path, unsigned long* handle);
unsigned long WEAVE_OS2_CALL weave_os2_close(unsigned long handle);
unsigned long WEAVE_OS2_CALL weave_os2_read(unsigned long handle, void* buffer, unsigned long size,
                                            unsigned long* done);
unsigned long WEAVE_OS2_CALL weave_os2_write(unsigned long handle, const void* data,
                                             unsigned long size, unsigned long* done);
/* Moves the file pointer to `offset` from the start. */
unsigned long WEAVE_OS2_CALL weave_os2_seek(unsigned long handle, unsigned long offset);
unsigned long WEAVE_OS2_CALL weave_os2_set_size(unsigned long handle, unsigned long size);
/* Writes the file's buffers to the disk (DosResetBuffer). */
unsigned long WEAVE_OS2_CALL weave_os2_flush(unsigned long handle);
/* kOs2File or kOs2Device (a character device or a pipe). */
unsigned long WEAVE_OS2_CALL weave_os2_handle_kind(unsigned long handle, int* kind);
unsigned long WEAVE_OS2_CALL weave_os2_handle_size(unsigned long handle, unsigned long* size);

/* kOs2File or kOs2Directory, for a name on a disk. */
unsigned long WEAVE_OS2_CALL weave_os2_path_kind(const char* path, int* kind);
/* The current directory of `drive` (1 for A:, 0 for the current drive),
 * with its drive: "C:\FIDO". */
unsigned long WEAVE_OS2_CALL weave_os2_current_directory(int drive, char* name,
                                                         unsigned long size);
/* Renames a file; never replaces one. */
unsigned long WEAVE_OS2_CALL weave_os2_move(const char* from, const char* to);
unsigned long WEAVE_OS2_CALL weave_os2_delete(const char* path);

/* The files (not directories) that `pattern` matches, one at a time:
 * the first opens a search, which the last closes. */
unsigned long WEAVE_OS2_CALL weave_os2_find_first(const char* pattern, unsigned long* search,
                                                  char* name, unsigned long size);
unsigned long WEAVE_OS2_CALL weave_os2_find_next(unsigned long search, char* name,
                                                 unsigned long size);
unsigned long WEAVE_OS2_CALL weave_os2_find_close(unsigned long search);

/* The local date and time. */
struct WeaveOs2Time {
  int year, month, day, hours, minutes, seconds, hundredths;
};
unsigned long WEAVE_OS2_CALL weave_os2_local_time(struct WeaveOs2Time* time);

#ifdef __cplusplus
}
#endif

#endif /* WEAVE_PLATFORM_OS2_CALLS_H_ */
