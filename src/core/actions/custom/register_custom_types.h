// Binds every definition interface of the package model to its class in the service
// container, so packages, pages and scripts are made wherever they are needed.
#pragma once

namespace quillon::custom_types {

// Fourteen transient registrations; a second call raises EIoCException.
void RegisterTypes();

}  // namespace quillon::custom_types
