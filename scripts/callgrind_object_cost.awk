# Sums the instructions that callgrind counted in one object's own code: the
# cost lines of its functions, leaving out the lines after calls=, which
# hold what a call cost inclusive of the callee.
# usage: awk -v module=FILE_NAME -f callgrind_object_cost.awk callgrind.out
function objectName(text,    id, name) {
    # "(3) /path/lib.so" defines id 3; "(3)" refers to it; a bare path has no id.
    if (match(text, /^\([0-9]+\)/)) {
        id = substr(text, 2, RLENGTH - 2)
        name = substr(text, RLENGTH + 1)
        sub(/^ /, "", name)
        if (name != "") names[id] = name
        return names[id]
    }
    return text
}
function isModule(path,    parts, n) {
    n = split(path, parts, "/")
    return parts[n] == module
}
/^ob=/ { current = isModule(objectName(substr($0, 4))); next }
/^cob=/ { objectName(substr($0, 5)); next }
/^calls=/ { skipNext = 1; next }
/^[0-9+*-]/ {
    if (skipNext) { skipNext = 0; next }
    if (current) total += $2
    next
}
END { printf "%d\n", total }
