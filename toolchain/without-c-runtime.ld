/* Added to the link of every program linked without the C runtime
   (target_link_without_c_runtime in toolchain/ProductOptions.cmake). Its start-up,
   afx/AfxStartup.cpp, runs the constructor table (.ctors) and the exit functions that
   atexit registered, and nothing else: an entry in one of the tables below would be
   collected into the program and never run. The link refuses it instead; a program that
   needs one needs its start-up taught to run it first. The symbols are those of the
   product's linker script (toolchain/ProductLinkScript.cmake): where a table is empty, its
   start and end are one address. */
ASSERT(___crt_xl_start__ == ___crt_xp_start__,
       "a TLS callback (.CRT$XL) is never run: a program linked without the C runtime has no TLS directory that would name it to the loader")
ASSERT(___crt_xc_start__ == ___crt_xc_end__,
       "a C initialiser (.CRT$XC) is never run by afx/AfxStartup.cpp")
ASSERT(___crt_xi_start__ == ___crt_xi_end__,
       "a C++ initialiser (.CRT$XI) is never run by afx/AfxStartup.cpp")
ASSERT(___crt_xp_start__ == ___crt_xp_end__ && ___crt_xt_start__ == ___crt_xt_end__,
       "a termination function (.CRT$XP, .CRT$XT) is never run by afx/AfxStartup.cpp")
/* The destructor table holds only its -1 and 0 (compilers of today register destructors
   with atexit), and nothing follows it before the end of the code (_etext): no .fini code,
   which nothing would run either. */
ASSERT(_etext == __DTOR_LIST__ + 8,
       "a destructor table entry (.dtors) or .fini code is never run by afx/AfxStartup.cpp")
