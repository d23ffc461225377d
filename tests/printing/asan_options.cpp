// AddressSanitizer's defaults for this binary (the asan preset; ASAN_OPTIONS still has the last
// word). The browser engine, when a page closes, deletes objects of its own through a pointer to
// a type of another size; that is the engine's affair, so this one check is off here, and only
// here. Without the sanitizer nothing calls this function.
extern "C" const char *__asan_default_options()  // NOLINT(bugprone-reserved-identifier): the sanitizer's name
{
    return "new_delete_type_mismatch=0";
}
