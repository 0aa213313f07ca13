import QtQuick 2.0

// A window onto the full-panel picture of the current state: with xOffset/yOffset set to the position of the
// button's parent within the panel, the piece shown is the one under the button.
Rectangle {
    id: button

    property real xOffset: 0
    property real yOffset: 0
    property url sourceNormal
    property url sourceDisabled
    property url sourceFocus
    property url sourcePressed
    property alias icon: image.source

    signal clicked
    signal pressed
    signal released
    // The press ended without a release: another program took the focus, another item took the mouse, a touch was
    // cancelled.
    signal canceled

    color: "#00000000"
    clip: true

    Image {
        id: image
        x: -(button.xOffset + button.x)
        y: -(button.yOffset + button.y)
        source: !button.enabled ? button.sourceDisabled
                                : mouseArea.pressed ? button.sourcePressed
                                                    : mouseArea.containsMouse ? button.sourceFocus : button.sourceNormal
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
        onPressed: button.pressed()
        onReleased: button.released()
        onCanceled: button.canceled()
    }
}
