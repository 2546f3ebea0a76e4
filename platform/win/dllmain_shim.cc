// Linked into each plug-in module: calls the module's DllMain at load and unload, as Windows does.
// (Filled in with the module-handle layer.)
