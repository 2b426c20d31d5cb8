# The JavaScript engine, built from the source that Debian's duktape-dev ships. The copy is
# configured for the host's needs: C++ exceptions (so errors unwind native frames properly),
# the interrupt counter with an execution check that reads the heap's stop flag, and a
# regular-expression matcher that polls the same flag, so a backtracking pattern ends on
# interrupt too. Third-party warnings are not ours to fix.
find_path(DUKTAPE_SHARE_DIR duktape.c PATHS /usr/share/duktape NO_DEFAULT_PATH)
if(NOT DUKTAPE_SHARE_DIR)
  message(FATAL_ERROR "duktape.c not found in /usr/share/duktape: run scripts/install-deps (duktape-dev)")
endif()

set(QUILLON_DUKTAPE_DIR ${CMAKE_BINARY_DIR}/third_party/duktape)

function(quillon_duktape_patch text_var from to)
  string(FIND "${${text_var}}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Duktape source does not hold the expected text: ${from}")
  endif()
  string(REPLACE "${from}" "${to}" patched "${${text_var}}")
  set(${text_var} "${patched}" PARENT_SCOPE)
endfunction()

file(READ ${DUKTAPE_SHARE_DIR}/duk_config.h duk_config)
quillon_duktape_patch(duk_config "#undef DUK_USE_CPP_EXCEPTIONS" "#define DUK_USE_CPP_EXCEPTIONS")
quillon_duktape_patch(duk_config "#undef DUK_USE_INTERRUPT_COUNTER" "#define DUK_USE_INTERRUPT_COUNTER")
quillon_duktape_patch(duk_config "#undef DUK_USE_EXEC_TIMEOUT_CHECK"
  "#if defined(__cplusplus)\nextern \"C\" int quillon_duk_exec_timeout_check(void *udata);\n#endif\n#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) quillon_duk_exec_timeout_check(udata)")
file(WRITE ${QUILLON_DUKTAPE_DIR}/duk_config.h.new "${duk_config}")
configure_file(${QUILLON_DUKTAPE_DIR}/duk_config.h.new ${QUILLON_DUKTAPE_DIR}/duk_config.h COPYONLY)

file(READ ${DUKTAPE_SHARE_DIR}/duktape.c duk_source)
quillon_duktape_patch(duk_source "if (re_ctx->steps_count >= re_ctx->steps_limit) {"
  "if (re_ctx->steps_count >= re_ctx->steps_limit || ((re_ctx->steps_count & 0xfffU) == 0U && DUK_USE_EXEC_TIMEOUT_CHECK(re_ctx->thr->heap->heap_udata))) {")
# The stop flag is read every 16 Ki instructions instead of 256 Ki: an interrupt ends a run
# within a fraction of a millisecond, for a check that costs next to nothing.
quillon_duktape_patch(duk_source "#define DUK_HTHREAD_INTCTR_DEFAULT (256L * 1024L)"
  "#define DUK_HTHREAD_INTCTR_DEFAULT (16L * 1024L)")
# No voluntary collection while a heap is built: the trigger counter starts at 0 and every
# allocation of the build went through the slow path (collection is held off until the heap
# is complete), and the first allocation afterwards marked all the built-ins for nothing.
# The first voluntary collection now comes after the usual allowance of allocations.
quillon_duktape_patch(duk_source "/* res->ms_trigger_counter == 0 -> now causes immediate GC; which is OK */"
  "res->ms_trigger_counter = DUK_INT_MAX;")
quillon_duktape_patch(duk_source "DUK_D(DUK_DPRINT(\"heap init: allow finalizer/mark-and-sweep processing\"));"
  "res->ms_trigger_counter = DUK_HEAP_MARK_AND_SWEEP_TRIGGER_ADD;")
# A heap is destroyed after each script step. Its destruction collected three times before
# the forced finalization; the first two only let finalizers of unreachable objects run (and
# rescue them) early, and the forced pass runs every finalizer not yet run anyway, so one
# collection (the one that skips finalizers) is kept: the two others were a tenth of a step.
quillon_duktape_patch(duk_source "\tduk_heap_mark_and_sweep(heap, 0);\n\tDUK_D(DUK_DPRINT(\"forced gc #2 in heap destruction\"));\n\tduk_heap_mark_and_sweep(heap, 0);\n"
  "")
# The collection kept at destruction only matters when an object waits for its finalizer (it
# goes back to the list the forced finalization walks) or was rescued by one (its finalized mark
# is cleared so the finalizer runs once more). A step's heap seldom has either, and marking
# every built-in only to find nothing was a third of what is left of a step's engine work: the
# collection now runs only when one of the two is there.
quillon_duktape_patch(duk_source "DUK_INTERNAL void duk_heap_free(duk_heap *heap) {"
  "DUK_LOCAL duk_bool_t quillon__destruction_needs_collection(duk_heap *heap) {\n\tduk_heaphdr *curr;\n\tif (heap->finalize_list != NULL) {\n\t\treturn 1;\n\t}\n\tfor (curr = heap->heap_allocated; curr != NULL; curr = DUK_HEAPHDR_GET_NEXT(heap, curr)) {\n\t\tif (DUK_HEAPHDR_HAS_FINALIZED(curr)) {\n\t\t\treturn 1;\n\t\t}\n\t}\n\treturn 0;\n}\n\nDUK_INTERNAL void duk_heap_free(duk_heap *heap) {")
quillon_duktape_patch(duk_source "duk_heap_mark_and_sweep(heap, 0); /* Skip finalizers; queue finalizable objects to heap_allocated. */"
  "if (quillon__destruction_needs_collection(heap)) {\n\t\tduk_heap_mark_and_sweep(heap, 0);\n\t}")
file(WRITE ${QUILLON_DUKTAPE_DIR}/duktape.cpp.new "${duk_source}")
configure_file(${QUILLON_DUKTAPE_DIR}/duktape.cpp.new ${QUILLON_DUKTAPE_DIR}/duktape.cpp COPYONLY)
configure_file(${DUKTAPE_SHARE_DIR}/duktape.h ${QUILLON_DUKTAPE_DIR}/duktape.h COPYONLY)

add_library(quillon_duktape STATIC ${QUILLON_DUKTAPE_DIR}/duktape.cpp)
target_include_directories(quillon_duktape SYSTEM PUBLIC ${QUILLON_DUKTAPE_DIR})
# Optimised in every build: the engine is not ours to debug, and it runs every script. Its debug
# information was 40% of its compile time and served no one.
target_compile_options(quillon_duktape PRIVATE -w -O2 -g0 -fno-sanitize=undefined)
set_target_properties(quillon_duktape PROPERTIES POSITION_INDEPENDENT_CODE ON)
