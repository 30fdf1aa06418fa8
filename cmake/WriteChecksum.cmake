# cmake -DFILE=<file> -P WriteChecksum.cmake: writes the SHA-256 of FILE, in hex, to FILE.sha256.
file(SHA256 "${FILE}" checksum)
file(WRITE "${FILE}.sha256" "${checksum}\n")
