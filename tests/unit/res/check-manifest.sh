#!/usr/bin/env bash
# Checks INSTALL.EXE's application manifest as Windows reads it, since Wine only logs a
# manifest it cannot use while Windows refuses to start the program (error 14001):
#
#   check-manifest.sh MANIFEST          the file passes every rule below
#   check-manifest.sh --broken MANIFEST each broken copy of it (one rule broken each) fails
#
# Rules: well-formed XML in UTF-8; trustInfo in asm.v3 or asm.v2 (XP refuses asm.v1) with
# exactly one requestedExecutionLevel, asInvoker and uiAccess false; no element declaring
# more than one namespace (XP SP2 and Server 2003 before SP1 fail on two); supportedOS for
# Vista, 7, 8, 8.1 and 10/11, and no others; no dependency (common controls 6 would change
# the buttons); DPI awareness as one dpiAware true (Vista on) and one dpiAwareness
# "PerMonitorV2, System" (10 1607 on), each in its own namespace, in windowsSettings of an
# application element in asm.v3 (XP refuses application in asm.v1); an assembly name of its
# own without "install".
set -uo pipefail

check() {
  local file=$1 fail=0
  fail_because() { echo "$file: $1"; fail=1; }
  iconv -f UTF-8 -t UTF-8 "$file" >/dev/null 2>&1 || fail_because "not UTF-8"
  head -n1 "$file" | grep -q '^<?xml version="1.0" encoding="UTF-8"' || fail_because "no UTF-8 XML declaration"
  xmllint --noout "$file" 2>/dev/null || { fail_because "not well-formed XML"; return 1; }
  count() { xmllint --xpath "count($1)" "$file" 2>/dev/null; }
  local trust="/*[local-name()='assembly' and namespace-uri()='urn:schemas-microsoft-com:asm.v1']/*[local-name()='trustInfo']"
  [ "$(count "$trust")" = 1 ] || fail_because "not one trustInfo in the assembly"
  [ "$(count "$trust[namespace-uri()='urn:schemas-microsoft-com:asm.v3' or namespace-uri()='urn:schemas-microsoft-com:asm.v2']")" = 1 ] ||
    fail_because "trustInfo not in asm.v3 or asm.v2"
  [ "$(count "//*[local-name()='requestedExecutionLevel']")" = 1 ] || fail_because "not one requestedExecutionLevel"
  [ "$(count "$trust/*[local-name()='security' and namespace-uri()=namespace-uri(..)]/*[local-name()='requestedPrivileges' and namespace-uri()=namespace-uri(..)]/*[local-name()='requestedExecutionLevel' and namespace-uri()=namespace-uri(..) and @level='asInvoker' and @uiAccess='false' and count(@*)=2]")" = 1 ] ||
    fail_because "no requestedExecutionLevel asInvoker, uiAccess false in trustInfo/security/requestedPrivileges"
  # Namespace declarations as written: each start tag's xmlns and xmlns:prefix attributes.
  grep -o '<[^!?/][^>]*>' "$file" | awk '{ n = gsub(/[ \t\r\n]xmlns(:[^=[:space:]]+)?[ \t]*=/, "&"); if (n > 1) { print; bad = 1 } } END { exit bad }' >/dev/null ||
    fail_because "an element declares more than one namespace"
  local os="/*/*[local-name()='compatibility' and namespace-uri()='urn:schemas-microsoft-com:compatibility.v1']/*[local-name()='application']/*[local-name()='supportedOS']"
  local id ids=""
  for id in e2011457-1546-43c5-a5fe-008deee3d3f0 35138b9a-5d96-4fbd-8e2d-a2440225f93a \
            4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38 1f676c76-80e1-4239-95bb-83d0f6d0da78 \
            8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a; do
    [ "$(count "$os[@Id='{$id}']")" = 1 ] || fail_because "no supportedOS {$id}"
  done
  [ "$(count "//*[local-name()='supportedOS']")" = 5 ] || fail_because "supportedOS other than the five"
  [ "$(count "//*[local-name()='dependency' or local-name()='dependentAssembly']")" = 0 ] || fail_because "a dependency"
  local settings="/*/*[local-name()='application' and namespace-uri()='urn:schemas-microsoft-com:asm.v3']/*[local-name()='windowsSettings' and namespace-uri()='urn:schemas-microsoft-com:asm.v3']"
  [ "$(count "//*[local-name()='dpiAware']")" = 1 ] && [ "$(count "//*[local-name()='dpiAwareness']")" = 1 ] ||
    fail_because "not one dpiAware and one dpiAwareness"
  [ "$(count "$settings/*[local-name()='dpiAware' and namespace-uri()='http://schemas.microsoft.com/SMI/2005/WindowsSettings' and normalize-space()='true']")" = 1 ] ||
    fail_because "no dpiAware true (SMI/2005) in asm.v3 application/windowsSettings"
  [ "$(count "$settings/*[local-name()='dpiAwareness' and namespace-uri()='http://schemas.microsoft.com/SMI/2016/WindowsSettings' and normalize-space()='PerMonitorV2, System']")" = 1 ] ||
    fail_because "no dpiAwareness PerMonitorV2, System (SMI/2016) in asm.v3 application/windowsSettings"
  local name
  name=$(xmllint --xpath "string(/*/*[local-name()='assemblyIdentity']/@name)" "$file" 2>/dev/null)
  [ "$(count "/*/*[local-name()='assemblyIdentity' and namespace-uri()='urn:schemas-microsoft-com:asm.v1' and @type='win32' and @processorArchitecture='x86']")" = 1 ] ||
    fail_because "not one win32 x86 assemblyIdentity"
  [[ $name =~ ^[A-Za-z0-9]+(\.[A-Za-z0-9]+)+$ ]] || fail_because "assembly name '$name' is not a name of its own"
  grep -qi install <<<"$name" && fail_because "assembly name '$name' holds \"install\""
  return $fail
}

if [ "${1:-}" != --broken ]; then
  check "$1"
  exit
fi

# Each broken copy must fail: the check sees every rule.
manifest=$2 dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
edits=(
  's/Kalmora/Kalm\xf6ra/'
  's/<\/security>/<\/Security>/'
  's/asm\.v3/asm.v1/'
  's|<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3">|<trustInfo xmlns="urn:schemas-microsoft-com:asm.v3" xmlns:x="urn:x">|'
  's/asInvoker/requireAdministrator/'
  's/uiAccess="false"/uiAccess="true"/'
  '/8e0f7a12/d'
  's|</application>|<supportedOS Id="{00000000-0000-0000-0000-000000000000}"/></application>|'
  's|</assembly>|<dependency><dependentAssembly><assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="x86" publicKeyToken="6595b64144ccf1df" language="*"/></dependentAssembly></dependency></assembly>|'
  's|</assembly>|<application xmlns="urn:schemas-microsoft-com:asm.v3"><windowsSettings><dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">true</dpiAware></windowsSettings></application></assembly>|'
  's/name="[^"]*"/name="Kalmora.Norvaly.Installer"/'
  's|<application xmlns="urn:schemas-microsoft-com:asm.v3">|<application>|'
  's|<windowsSettings>|<windowsSettings xmlns="urn:schemas-microsoft-com:asm.v1">|'
  '/<dpiAware /d'
  's|>true</dpiAware>|>false</dpiAware>|'
  's|SMI/2005/WindowsSettings">true|SMI/2016/WindowsSettings">true|'
  's|PerMonitorV2, System|PerMonitor|'
  '/<dpiAwareness /d'
)
status=0
for i in "${!edits[@]}"; do
  sed "${edits[$i]}" "$manifest" >"$dir/$i.manifest"
  if cmp -s "$manifest" "$dir/$i.manifest"; then
    echo "edit $i changed nothing: ${edits[$i]}"; status=1
  elif check "$dir/$i.manifest" >/dev/null; then
    echo "passed although broken: ${edits[$i]}"; status=1
  fi
done
exit $status
