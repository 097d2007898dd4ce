"""Reading a settings file: UTF-8 "key = value" lines, ";" comments and blank lines."""
from . import keys


def parse(path):
    """{key: (line, value)} of the file; faults of its lines as (line, key, text)."""
    settings, faults = {}, []
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError as e:
        return settings, [(0, "-", "cannot be read: %s" % e.strerror)]
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    for number, raw in enumerate(data.split(b"\n"), 1):
        try:
            line = raw.decode("utf-8").rstrip("\r")
        except UnicodeDecodeError:
            faults.append((number, "-", "is not UTF-8"))
            continue
        stripped = line.strip()
        if stripped == "" or stripped.startswith(";"):
            continue
        if "=" not in line:
            faults.append((number, "-", "is neither \"key = value\" nor a comment: %r" % stripped))
            continue
        key, value = (part.strip() for part in line.split("=", 1))
        if key not in keys.KNOWN:
            faults.append((number, key, "is not a key of the settings"))
        elif key in settings:
            faults.append((number, key, "is given a second time (first on line %d)" % settings[key][0]))
        elif value == "":
            faults.append((number, key, "has no value"))
        else:
            settings[key] = (number, value)
    return settings, faults
