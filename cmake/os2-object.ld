/* ld -r with this script makes the OS/2 program's code one relocatable
   object for OpenWatcom's linker (cmake/Os2Program.cmake): one section of
   each kind, every duplicate function's copy dropped. The exception frames
   end with a zero word, as the unwinder's table does; their start and the
   table of constructors are marked for the start of the program
   (src/platform/os2_runtime.cc). */
/* A pure virtual call goes to the C++ runtime's handler. The clones of
   libstdc++'s exception classes for transactional memory, which nothing
   here uses, name the functions of a library it never has. */
EXTERN(__cxa_pure_virtual)
PROVIDE(_ITM_RU1 = weave_os2_unreachable);
PROVIDE(_ITM_RU4 = weave_os2_unreachable);
PROVIDE(_ITM_addUserCommitAction = weave_os2_unreachable);
PROVIDE(_ITM_memcpyRnWt = weave_os2_unreachable);
PROVIDE(_ITM_memcpyRtWn = weave_os2_unreachable);
PROVIDE(_ZGTtdlPv = weave_os2_unreachable);
PROVIDE(_ZGTtnam = weave_os2_unreachable);

SECTIONS
{
  /* The exception frames and tables point into the code relative to
     themselves: in the code's own object they are resolved by the linker.
     (Between two objects of an OS/2 program a self-relative address is
     counted from the end of the field, as a call counts it, which is four
     bytes off for a frame's.) */
  .text 0 : {
    *(.text .text.* .gnu.linkonce.t.*)
    . = ALIGN(4);
    weave_eh_frame_start = .;
    KEEP(*(.eh_frame))
    LONG(0)
    *(.gcc_except_table .gcc_except_table.*)
  }
  .rodata 0 : { *(.rodata .rodata.* .gnu.linkonce.r.*) }
  .init_array 0 : {
    weave_init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) .init_array .ctors))
    weave_init_array_end = .;
  }
  .data 0 : { *(.data .data.* .data.rel.ro .data.rel.ro.* .gnu.linkonce.d.*) }
  .bss 0 : { *(.bss .bss.* .gnu.linkonce.b.* COMMON) }
  /DISCARD/ : { *(.comment) *(.note.GNU-stack) *(.fini_array .fini_array.* .dtors) *(.debug*) }
}
