#!/bin/bash
# Names every include under src/platform that breaks the rooms' direction written in
# src/platform/ROOMS: an include of a room its room may not include, of a room the file does not
# know, or from a file in a room it does not list. Also fails when ROOMS names a room before a
# room it includes, or allows an include that is no longer there.
#
#   rooms.sh SOURCE_DIR
set -u
src="${1:?the source folder}/src/platform"
rooms_file="$src/ROOMS"
declare -A allowed   # room -> " rooms it may include "
declare -A exception # "file header" -> 1
declare -A used_exception
order=()
faults=0

fault() {
    echo "$1"
    faults=$((faults + 1))
}

while IFS= read -r line; do
    line="${line%%#*}"
    [[ -z "${line// /}" ]] && continue
    if [[ "$line" =~ ^allow:[[:space:]]*([^[:space:]]+)[[:space:]]+([^[:space:]]+)[[:space:]]*$ ]]; then
        exception["${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"]=1
        continue
    fi
    if [[ ! "$line" =~ ^([a-z0-9_]+):(.*)$ ]]; then
        fault "ROOMS: cannot read the line '$line'"
        continue
    fi
    room="${BASH_REMATCH[1]}"
    below=" "
    for other in ${BASH_REMATCH[2]}; do
        [[ -v "allowed[$other]" ]] ||
            fault "ROOMS: $room may include $other, which is not written above it"
        below+="$other "
    done
    allowed[$room]="$below"
    order+=("$room")
done <"$rooms_file"
[[ ${#order[@]} -gt 0 ]] || fault "ROOMS: no room is written"

room_of() {  # the room of a path relative to src/platform
    case "$1" in
        */*) echo "${1%%/*}" ;;
        *) echo top ;;
    esac
}

while IFS= read -r -d '' path; do
    file="${path#"$src"/}"
    room=$(room_of "$file")
    if [[ ! -v "allowed[$room]" ]]; then
        fault "$file: the room $room is not in ROOMS"
        continue
    fi
    while IFS=: read -r number header; do
        to=$(room_of "$header")
        [[ "$to" == "$room" ]] && continue
        if [[ -v "exception[$file $header]" ]]; then
            used_exception["$file $header"]=1
        elif [[ ! -v "allowed[$to]" ]]; then
            fault "$file:$number: includes platform/$header, of the room $to, which is not in ROOMS"
        elif [[ "${allowed[$room]}" != *" $to "* ]]; then
            fault "$file:$number: includes platform/$header: the room $room may not include $to"
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/' "$path" |
        sed 's/^\([0-9]*\):.*"platform\/\([^"]*\)".*/\1:\2/')
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

for allowed_include in "${!exception[@]}"; do
    [[ -v "used_exception[$allowed_include]" ]] ||
        fault "ROOMS: allows '$allowed_include', which is no longer included"
done

if ((faults > 0)); then
    echo "$faults include(s) or line(s) of ROOMS break the rooms' direction"
    exit 1
fi
echo "every include of src/platform keeps to the rooms' direction (${order[*]})"
