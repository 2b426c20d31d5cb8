// Tests only: empties the serialization registry, as a fresh process has it, so that suites
// sharing one test process each start from that state. Kept apart from the registry's header.
#pragma once

namespace quillon {

// Forgets every class, alias, enumeration alias and conversion registered. The cached property
// lists stay: threads remember them, and they follow from the classes alone. The encoding and
// class-not-found settings have setters of their own.
void ResetSerializationRegistryForTests();

}  // namespace quillon
