# Opt-in sanitizer build (-DKESTRANE_SANITIZE=ON): AddressSanitizer and UndefinedBehaviorSanitizer on every target defined after this file is included.
option(KESTRANE_SANITIZE "Build every target with the address and undefined-behaviour sanitizers" OFF)
# GCC leaves float-cast-overflow out of "undefined"; it catches a double that reaches an integer
# out of range without the saturating helpers.
set(KESTRANE_SANITIZERS "address,undefined,float-cast-overflow" CACHE STRING
    "Sanitizers passed to -fsanitize= when KESTRANE_SANITIZE is ON")
option(KESTRANE_SANITIZE_RECOVER
       "Let a program go on after an undefined-behaviour report (OFF: the first report ends it, so the test fails)" OFF)

if(KESTRANE_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "KESTRANE_SANITIZE needs GCC or Clang (compiler is ${CMAKE_CXX_COMPILER_ID})")
  endif()
  message(STATUS "Sanitizers: ${KESTRANE_SANITIZERS}")
  # Global rather than on kestrane_flags, so that test programs, tools and benchmarks (and the
  # GoogleTest main they link) are instrumented and linked against the sanitizer runtimes too.
  add_compile_options(-fsanitize=${KESTRANE_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KESTRANE_SANITIZERS})
  # By default undefined behaviour is only printed and the program exits 0; a test run must
  # not pass over it. Leaks and memory errors already end the program with a failure.
  if(NOT KESTRANE_SANITIZE_RECOVER)
    add_compile_options(-fno-sanitize-recover=all)
    add_link_options(-fno-sanitize-recover=all)
  endif()
endif()
