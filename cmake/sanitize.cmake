# Opt-in sanitizer build (-DKESTRANE_SANITIZE=ON): AddressSanitizer and UndefinedBehaviorSanitizer on every target defined after this file is included.
option(KESTRANE_SANITIZE "Build every target with the address and undefined-behaviour sanitizers" OFF)
set(KESTRANE_SANITIZERS "address,undefined" CACHE STRING
    "Sanitizers passed to -fsanitize= when KESTRANE_SANITIZE is ON")

if(KESTRANE_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    message(FATAL_ERROR "KESTRANE_SANITIZE needs GCC or Clang (compiler is ${CMAKE_CXX_COMPILER_ID})")
  endif()
  message(STATUS "Sanitizers: ${KESTRANE_SANITIZERS}")
  # Global rather than on kestrane_flags, so that test programs, tools and benchmarks (and the
  # GoogleTest main they link) are instrumented and linked against the sanitizer runtimes too.
  add_compile_options(-fsanitize=${KESTRANE_SANITIZERS} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KESTRANE_SANITIZERS})
  # Run the tests with leak checking on and full stacks for undefined behaviour; a finding
  # still fails the test program at exit.
  set(KESTRANE_SANITIZE_TEST_ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=0")
else()
  set(KESTRANE_SANITIZE_TEST_ENVIRONMENT "")
endif()
