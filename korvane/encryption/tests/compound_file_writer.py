"""Writer of compound files (OLE structured storage) for test fixtures.

Streams smaller than 4,096 bytes go into the mini stream, the others into
regular sectors, the large streams last in the file in the order given. The
layout that comes back with the bytes names every sector, so that tests can
damage a chosen link.
"""
import struct

FREESECT = 0xFFFFFFFF
ENDOFCHAIN = 0xFFFFFFFE
FATSECT = 0xFFFFFFFD
DIFSECT = 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF
SIGNATURE = bytes.fromhex("D0CF11E0A1B11AE1")
MINI_CUTOFF = 4096
MINI_SECTOR = 64


def _ceil(a, b):
    return (a + b - 1) // b


class Layout:
    def __init__(self, sector_size):
        self.sector_size = sector_size
        self.fat_sectors = []
        self.difat_sectors = []
        self.directory_sectors = []
        self.mini_fat_sectors = []
        self.mini_stream_sectors = []
        self.stream_sectors = {}      # path -> regular sectors
        self.mini_stream_chains = {}  # path -> mini sectors
        self.entry_index = {}         # path -> directory entry number

    def sector_offset(self, sector):
        return (sector + 1) * self.sector_size

    def fat_entry_offset(self, index):
        per = self.sector_size // 4
        return self.sector_offset(self.fat_sectors[index // per]) + 4 * (index % per)

    def mini_fat_entry_offset(self, index):
        per = self.sector_size // 4
        return self.sector_offset(self.mini_fat_sectors[index // per]) + 4 * (index % per)

    def entry_offset(self, path):
        index = self.entry_index[path]
        per = self.sector_size // 128
        return self.sector_offset(self.directory_sectors[index // per]) + 128 * (index % per)


def _directory_entry(name, kind, left, right, child, start, size):
    encoded = name.encode("utf-16-le") + b"\0\0" if name is not None else b""
    entry = encoded.ljust(64, b"\0")
    entry += struct.pack("<HBBIII", len(encoded), kind, 1, left, right, child)
    entry += b"\0" * 16 + b"\0" * 4 + b"\0" * 16
    entry += struct.pack("<IQ", start, size)
    assert len(entry) == 128
    return entry


def build(streams, version=3):
    """streams: list of (path tuple of names, bytes). Gives (bytes, Layout)."""
    sector_size = 512 if version == 3 else 4096
    per = sector_size // 4
    layout = Layout(sector_size)

    # Directory entries: root, then every storage and stream on the paths.
    entries = [{"name": "Root Entry", "kind": 5, "children": [], "path": ()}]
    by_path = {(): 0}
    for path, data in streams:
        for depth in range(1, len(path) + 1):
            sub = tuple(path[:depth])
            if sub in by_path:
                continue
            kind = 2 if depth == len(path) else 1
            by_path[sub] = len(entries)
            entries.append({"name": sub[-1], "kind": kind, "children": [], "path": sub,
                            "data": data if kind == 2 else None})
            entries[by_path[sub[:-1]]]["children"].append(by_path[sub])
    layout.entry_index = dict(by_path)

    small = [e for e in entries if e["kind"] == 2 and len(e["data"]) < MINI_CUTOFF]
    large = [e for e in entries if e["kind"] == 2 and len(e["data"]) >= MINI_CUTOFF]

    mini_stream = b""
    mini_fat = []
    for e in small:
        count = _ceil(len(e["data"]), MINI_SECTOR)
        first = len(mini_fat)
        chain = list(range(first, first + count))
        layout.mini_stream_chains[e["path"]] = chain
        mini_fat += [s + 1 for s in chain[:-1]] + ([ENDOFCHAIN] if count else [])
        e["start"] = first if count else ENDOFCHAIN
        mini_stream += e["data"].ljust(count * MINI_SECTOR, b"\0")

    directory_count = _ceil(len(entries) * 128, sector_size)
    mini_fat_count = _ceil(len(mini_fat) * 4, sector_size)
    mini_stream_count = _ceil(len(mini_stream), sector_size)
    large_counts = [_ceil(len(e["data"]), sector_size) for e in large]
    content = directory_count + mini_fat_count + mini_stream_count + sum(large_counts)

    fat_count, difat_count = 1, 0
    while True:
        total = content + fat_count + difat_count
        need_fat = _ceil(total, per)
        need_difat = max(0, _ceil(need_fat - 109, per - 1))
        if (need_fat, need_difat) == (fat_count, difat_count):
            break
        fat_count, difat_count = need_fat, need_difat

    fat = [FREESECT] * (fat_count * per)
    next_sector = 0

    def allocate(count, mark=None):
        nonlocal next_sector
        sectors = list(range(next_sector, next_sector + count))
        next_sector += count
        for i, s in enumerate(sectors):
            fat[s] = mark if mark is not None else (sectors[i + 1] if i + 1 < count else ENDOFCHAIN)
        return sectors

    layout.fat_sectors = allocate(fat_count, FATSECT)
    layout.difat_sectors = allocate(difat_count, DIFSECT)
    layout.directory_sectors = allocate(directory_count)
    layout.mini_fat_sectors = allocate(mini_fat_count)
    layout.mini_stream_sectors = allocate(mini_stream_count)
    for e, count in zip(large, large_counts):
        sectors = allocate(count)
        layout.stream_sectors[e["path"]] = sectors
        e["start"] = sectors[0]

    # Siblings in the order of the format (length, then upper case), linked
    # through their right pointers.
    for e in entries:
        kids = sorted(e["children"], key=lambda i: (len(entries[i]["name"]), entries[i]["name"].upper()))
        e["child"] = kids[0] if kids else NOSTREAM
        for a, b in zip(kids, kids[1:]):
            entries[a]["right"] = b

    directory = b""
    for i, e in enumerate(entries):
        if e["kind"] == 5:
            start = layout.mini_stream_sectors[0] if mini_stream_count else ENDOFCHAIN
            size = len(mini_stream)
        elif e["kind"] == 1:
            start, size = 0, 0
        else:
            start, size = e["start"], len(e["data"])
        directory += _directory_entry(e["name"], e["kind"], NOSTREAM, e.get("right", NOSTREAM),
                                      e["child"], start, size)
    unused = _directory_entry(None, 0, NOSTREAM, NOSTREAM, NOSTREAM, 0, 0)
    directory += unused * (directory_count * sector_size // 128 - len(entries))

    difat_all = layout.fat_sectors
    header_difat = difat_all[:109] + [FREESECT] * (109 - min(109, len(difat_all)))
    header = SIGNATURE + b"\0" * 16
    header += struct.pack("<HHHHH", 0x3E, version, 0xFFFE, 9 if version == 3 else 12, 6)
    header += b"\0" * 6
    header += struct.pack("<IIIIIIIII",
                          directory_count if version == 4 else 0,
                          fat_count,
                          layout.directory_sectors[0],
                          0,
                          MINI_CUTOFF,
                          layout.mini_fat_sectors[0] if mini_fat_count else ENDOFCHAIN,
                          mini_fat_count,
                          layout.difat_sectors[0] if difat_count else ENDOFCHAIN,
                          difat_count)
    header += struct.pack("<109I", *header_difat)
    assert len(header) == 512
    header = header.ljust(sector_size, b"\0")

    sectors = {}
    fat_bytes = struct.pack("<%dI" % len(fat), *fat)
    for i, s in enumerate(layout.fat_sectors):
        sectors[s] = fat_bytes[i * sector_size:(i + 1) * sector_size]
    rest = difat_all[109:]
    for i, s in enumerate(layout.difat_sectors):
        chunk = rest[i * (per - 1):(i + 1) * (per - 1)]
        chunk = chunk + [FREESECT] * (per - 1 - len(chunk))
        following = layout.difat_sectors[i + 1] if i + 1 < difat_count else ENDOFCHAIN
        sectors[s] = struct.pack("<%dI" % per, *(chunk + [following]))

    def place(sector_list, data):
        data = data.ljust(len(sector_list) * sector_size, b"\0")
        for i, s in enumerate(sector_list):
            sectors[s] = data[i * sector_size:(i + 1) * sector_size]

    place(layout.directory_sectors, directory)
    mini_fat_padded = mini_fat + [FREESECT] * (mini_fat_count * per - len(mini_fat))
    place(layout.mini_fat_sectors, struct.pack("<%dI" % len(mini_fat_padded), *mini_fat_padded))
    place(layout.mini_stream_sectors, mini_stream)
    for e in large:
        place(layout.stream_sectors[e["path"]], e["data"])

    body = b"".join(sectors[s] for s in range(next_sector))
    return header + body, layout
