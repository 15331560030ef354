/*
 * Defines the B_EMPTY_STRING pointer; its literal has static storage.
 */
#include <SupportDefs.h>

const char* B_EMPTY_STRING = "";
