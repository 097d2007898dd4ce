"""A disc's settings file read, checked, turned into one model of the disc and emitted as the files the build reads."""
