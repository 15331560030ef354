/*
 * Keeps a handler's name, with NULL stored as empty, and ignores messages by default.
 */
#include <Handler.h>
#include <Message.h>

BHandler::BHandler(const char* name) : fName(name != NULL ? name : "") {}

BHandler::~BHandler() = default;

void BHandler::MessageReceived(BMessage* /*message*/) {}

const char* BHandler::Name() const { return fName.c_str(); }
