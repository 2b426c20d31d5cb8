// The language's reach to automation objects: ActiveXObject creates one by ProgID, Enumerator
// walks a collection's items and VBArray reads an array a member answered.
#pragma once

struct duk_hthread;
typedef struct duk_hthread duk_context;

namespace quillon::javascript {

// Defines the three constructors on the global object; once per heap, after InitHostObjects.
// False when the heap could not take them.
bool InitAutomationGlobals(duk_context* ctx);

}  // namespace quillon::javascript
